#pragma once

#include <string_view>

#include "dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace viewer {

// Shows a text file of the current directory on the whole screen, 22 lines a page, until Esc:
// the file name in the title bar, the key legend on row 25. Returns at once for an empty name.
// Every failure is reported here (the error beep, its standard text in a "MORAK" box), and
// then it returns. No window may be showing; the screen is left as last drawn.
void ViewTextFile(ui::Application& app, const dos::FileSystem& fs, std::string_view fileName);

}  // namespace viewer
