/*
 * Draws the About notice and the closing screen directly on the console, without windows or
 * controls. ShowAboutScreen builds its box row by row from edge and aboutLine, waits for a key and
 * clears up; ShowExitScreen writes its lines and leaves by an exception. The box only lines up
 * while the helpers keep to their fixed widths.
 */
#include "shell/NoticeScreens.h"

#include <string>
#include <string_view>

#include "shell/ProductTexts.h"

namespace shell {

namespace {

constexpr int boxTextWidth = 63;
// Single-byte DOS codes, so one char is one column and string lengths can serve as widths.
constexpr char shade = static_cast<char>(177);
constexpr char horizontal = static_cast<char>(196);
constexpr char vertical = static_cast<char>(179);

// The resize works both ways: a short text is filled with blanks, a longer one is cut at 63
// characters.
std::string padded(std::string_view text) {
    std::string line(text);
    line.resize(boxTextWidth, ' ');
    return line;
}

// An odd blank goes to the right: a text of 20 characters gets 21 blanks before it and 22 after.
// The text must not exceed 63 characters, because the subtraction is unsigned.
std::string centred(std::string_view text) {
    std::string line((boxTextWidth - text.size()) / 2, ' ');
    line += text;
    line.resize(boxTextWidth, ' ');
    return line;
}

// 67 columns in all, the same as a text row: a border, two blanks, 63 characters and a border.
std::string edge(char left, char right) {
    return std::string(1, left) + std::string(65, horizontal) + right;
}

}  // namespace

std::string aboutLine(int row) {
    switch (row) {
        case 6:
            return padded(texts::legal1);
        case 7:
            return padded(texts::legal2);
        case 9:
            return padded(texts::conditions1);
        case 10:
            return padded(texts::conditions2);
        case 11:
            // 30 blanks are given by hand; centred would put 31 in front of a single character.
            return padded(std::string(30, ' ') + "*");
        case 12:
            return centred(texts::maker);
        case 13:
            return centred(texts::address1);
        case 14:
            return centred(texts::address2);
        case 15:
            return std::string(9, ' ') + std::string(45, horizontal) + std::string(9, ' ');
        case 16:
            return centred(texts::aboutCopyright);
        case 17:
            return centred(texts::rightsReserved);
        case 19:
            return padded(texts::documentation);
        case 20:
            return centred(texts::makerStars);
        default:
            // Rows without a text of their own, such as 18, still need full width to keep the
            // right border in place.
            return std::string(boxTextWidth, ' ');
    }
}

void ShowAboutScreen(ui::Console& console) {
    ui::Screen& s = console.screen();
    s.locate(1, 1);
    s.showCursor(false);
    s.color(2, 1);
    for (int row = 25; row >= 1; --row) {
        s.locate(row, 1);
        s.print(std::string(80, shade));
    }
    s.color(11, 4);
    // The title is 43 characters long, so column 19 leaves 18 columns free on its left and 19 on
    // its right; a longer name or version calls for another start column.
    s.locate(2, 19);
    s.print(" " + std::string(texts::productName) + " - " + std::string(texts::longName) + " " +
            std::string(texts::version) + " ");
    for (int row = 5; row <= 21; ++row) {
        s.locate(row, 7);
        if (row == 5) {
            s.print(edge(static_cast<char>(218), static_cast<char>(191)));
        } else if (row == 8) {
            s.print(edge(vertical, vertical));
        } else if (row == 21) {
            s.print(edge(static_cast<char>(192), static_cast<char>(217)));
        } else {
            s.print(std::string(1, vertical) + "  " + aboutLine(row) + vertical);
        }
    }
    s.locate(23, 33);
    s.print(" Press any key ");
    (void)console.readKey();
    s.color(7, 0);
    s.cls();
    console.present();
}

void ShowExitScreen(ui::Console& console) {
    ui::Screen& s = console.screen();
    s.locate(1, 1);
    s.showCursor(false);
    s.color(7, 0);
    // Going from the bottom up ends on row 1, which is what puts the closing lines at the top;
    // counting up to 25 would leave the cursor at the foot of the screen.
    for (int row = 25; row >= 1; --row) {
        s.locate(row, 1);
        s.print(std::string(80, ' '));
    }
    s.print(std::string(texts::productName) + " -  " + std::string(texts::longName), true);
    s.print(texts::exitCopyright, true);
    s.print(texts::rightsReserved, true);
    console.present();
    // Caught by run in main.cpp, which lets the backend finish with this screen and returns the 0
    // as exit status.
    throw ui::ProgramExit{0};
}

}  // namespace shell
