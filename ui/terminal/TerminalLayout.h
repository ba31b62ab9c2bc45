#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/input/Key.h"
#include "ui/screen/Screen.h"

namespace ui::term {

// The DOS screen is drawn only when the terminal holds all of it.
[[nodiscard]] bool screenFits(int terminalRows, int terminalCols, int screenRows);

// What a too small terminal shows instead of the DOS screen: the request, and on a line of its
// own the keys that leave.
[[nodiscard]] std::string enlargeRequest(int screenRows);
inline constexpr std::string_view quitKeysLine = "Esc or q quits";
// Whether a key typed while the request shows ends the program: Esc, q or Q. Every other key
// and click would act on a screen the user cannot see, and is passed over.
[[nodiscard]] bool quitsWhileTooSmall(const Event& ev);

// The terminal cursor for the DOS cursor, as curs_set numbers it.
enum class CursorLook : std::uint8_t { hidden = 0, normal = 1, veryVisible = 2 };

// A cursor whose shape starts in the upper half of the cell is a block: very visible.
[[nodiscard]] CursorLook cursorLook(bool visible, CursorShape shape);

// The cursor's shape as DECSCUSR numbers it, where the terminal can shape its cursor (terminfo
// Ss): the shape that starts in the upper half of the cell (insert, scan lines 4 to 7) a block,
// any other (overwrite, 6 to 7) an underline, both blinking as the PC's cursor does. The
// terminal's own shape is its own choice, and comes back with 0.
enum class CursorStyle : std::uint8_t {
    terminalsOwn = 0,
    blinkingBlock = 1,
    blinkingUnderline = 3
};
[[nodiscard]] CursorStyle cursorStyle(CursorShape shape);

struct CellPosition {
    int row = 0;  // from 0
    int col = 0;
    constexpr bool operator==(const CellPosition&) const = default;
};

// Where the terminal cursor stands for the DOS cursor (1-based, column 81 when pending): the
// pending cursor shows on column 80 of its row.
[[nodiscard]] CellPosition cursorCell(int row, int col, int screenRows);

// The screen's rows 1 to the last non-blank row as UTF-8 lines without trailing blanks, each
// ending in a newline: what stays in the terminal after the program ends. Empty for a blank
// screen.
[[nodiscard]] std::string closingText(const Screen& screen);

// A terminfo string without its padding delays ($<5>, $<2*/>), as it is written outside curses.
[[nodiscard]] std::string withoutPadding(std::string_view capability);

}  // namespace ui::term
