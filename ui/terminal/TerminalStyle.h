#pragma once

#include <cstdint>

namespace ui::term {

// How many of the 16 DOS palette colours a terminal can show.
enum class ColorMode : std::uint8_t {
    none,     // no colours: bold and reverse only
    eight,    // the eight dark colours; bright foregrounds become bold
    sixteen,  // all sixteen
};

// Decides from what the terminal reports (has_colors, COLORS, COLOR_PAIRS). Sixteen colours
// need 256 pairs, eight need 64.
[[nodiscard]] ColorMode chooseColorMode(bool hasColors, int colors, int colorPairs);

// Terminal colour numbers as curses numbers them (COLOR_BLACK to COLOR_WHITE); the bright ones
// are these plus 8.
namespace curses_color {
inline constexpr int black = 0, red = 1, green = 2, yellow = 3, blue = 4, magenta = 5, cyan = 6,
                     white = 7;
}

// The terminal colour of a DOS palette colour (0 to 15). The DOS order is black, blue, green,
// cyan, red, magenta, brown, light grey, then the same eight bright; curses orders red before
// blue. In eight-colour mode a bright colour gives its dark one.
[[nodiscard]] int terminalColor(int dos, ColorMode mode);

// How one cell's DOS colours are shown: terminal colours and attributes.
struct CellStyle {
    int fg = curses_color::white;
    int bg = curses_color::black;
    bool bold = false;
    bool reverse = false;
    constexpr bool operator==(const CellStyle&) const = default;
};

// With eight colours a bright foreground is bold of the dark colour and a bright background is
// the dark one; without colours a bright foreground is bold and any coloured background reverse.
[[nodiscard]] CellStyle cellStyle(int fg, int bg, ColorMode mode);

// The colour pairs for every foreground and background of a mode, numbered
// 1 + fg * slots + bg. A terminal with exactly slots * slots pairs has no room beyond pair 0,
// so light grey on black, the commonest cell, takes pair 0 (given those colours with
// assume_default_colors) and lends its own number to black on black.
struct PairTable {
    ColorMode mode = ColorMode::none;
    bool usesPairZero = false;

    // The number of colour slots (16, 8 or 0).
    [[nodiscard]] int slots() const;
    // The pair of a terminal foreground and background (each below slots()); 0 without colours.
    [[nodiscard]] int pairFor(int fg, int bg) const;
};

[[nodiscard]] PairTable makePairTable(ColorMode mode, int colorPairs);

}  // namespace ui::term
