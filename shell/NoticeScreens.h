#pragma once

#include <string>

#include "ui/console/Console.h"

namespace shell {

// The screens written straight to the text screen while every window is hidden.

// The About notice on a shaded background, until a key is pressed; leaves the screen cleared
// to 7 on 0 with the cursor hidden in row 1, column 1.
void ShowAboutScreen(ui::Console& console);

// Clears the screen, writes the closing lines in rows 2 to 4 and ends the program (throws
// ui::ProgramExit).
[[noreturn]] void ShowExitScreen(ui::Console& console);

// The 63-character text lines of the About box, rows 6 to 20 (the rule of row 8 excluded).
[[nodiscard]] std::string aboutLine(int row);

}  // namespace shell
