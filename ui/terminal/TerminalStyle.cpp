/*
 * Turns DOS colours into what the terminal can show. The mode chosen from the terminal's abilities
 * steers all the rest: cellStyle gives a cell's terminal colours and attributes, and PairTable
 * numbers the pair for those colours. Both need the same mode, because slots() sets the range and
 * the spacing of the pair numbers.
 */
#include "ui/terminal/TerminalStyle.h"

#include <array>

namespace ui::term {

namespace {

// The dark DOS colours 0 to 7 in curses numbers.
constexpr std::array<int, 8> darkColors = {
    curses_color::black, curses_color::blue,    curses_color::green,  curses_color::cyan,
    curses_color::red,   curses_color::magenta, curses_color::yellow, curses_color::white,
};

}  // namespace

ColorMode chooseColorMode(bool hasColors, int colors, int colorPairs) {
    if (!hasColors || colors < 8) {
        return ColorMode::none;
    }
    // Colours alone are not enough: 256 colours with only 64 pairs give eight.
    if (colors >= 16 && colorPairs >= 16 * 16) {
        return ColorMode::sixteen;
    }
    return colorPairs >= 8 * 8 ? ColorMode::eight : ColorMode::none;
}

int terminalColor(int dos, ColorMode mode) {
    // The low three bits pick the hue and bit 3 the brightness: DOS 9 is curses blue 4, shown as
    // 12 with sixteen colours and 4 with eight.
    const int dark = darkColors[static_cast<std::size_t>(dos & 7)];
    const bool bright = (dos & 8) != 0;
    return mode == ColorMode::sixteen && bright ? dark + 8 : dark;
}

CellStyle cellStyle(int fg, int bg, ColorMode mode) {
    fg &= 15;
    bg &= 15;
    CellStyle style;
    switch (mode) {
        case ColorMode::sixteen:
            style.fg = terminalColor(fg, mode);
            style.bg = terminalColor(bg, mode);
            break;
        case ColorMode::eight:
            style.fg = terminalColor(fg, mode);
            style.bg = terminalColor(bg, mode);
            style.bold = fg >= 8;
            break;
        case ColorMode::none:
            style.bold = fg >= 8;
            style.reverse = bg != 0;
            break;
    }
    return style;
}

int PairTable::slots() const {
    switch (mode) {
        case ColorMode::sixteen:
            return 16;
        case ColorMode::eight:
            return 8;
        case ColorMode::none:
            break;
    }
    return 0;
}

int PairTable::pairFor(int fg, int bg) const {
    const int n = slots();
    if (n == 0) {
        return 0;
    }
    const int index = fg * n + bg;
    if (!usesPairZero) {
        return index + 1;
    }
    // With eight colours this is 7 * 8 + 0 = 56: white on black takes 0, black on black takes 56,
    // and no two combinations share a number.
    const int greyOnBlack = curses_color::white * n + curses_color::black;
    if (index == greyOnBlack) {
        return 0;
    }
    return index == 0 ? greyOnBlack : index;
}

PairTable makePairTable(ColorMode mode, int colorPairs) {
    PairTable table{mode, false};
    const int n = table.slots();
    // With 64 pairs the numbers end at 63, but index + 1 would reach 64.
    table.usesPairZero = n > 0 && colorPairs <= n * n;
    return table;
}

}  // namespace ui::term
