/*
 * Tests the way from a DOS attribute to what curses can show. The number of colours and pairs
 * picks a mode; the mode turns a DOS foreground and background into a curses style; and a pair
 * table gives each combination of curses colours its pair number. The modes are sixteen colours,
 * eight colours and none, and the tests go through the three steps in that order.
 */
#include "ui/terminal/TerminalStyle.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>

namespace ui::term {

// Placed beside CellStyle's namespace members, not in the unnamed namespace, so that GoogleTest
// finds it when it prints a mismatch.
std::ostream& operator<<(std::ostream& os, const CellStyle& s) {
    return os << "{fg " << s.fg << ", bg " << s.bg << (s.bold ? ", bold" : "")
              << (s.reverse ? ", reverse" : "") << "}";
}

namespace {

namespace cc = curses_color;

TEST(TerminalColor, DosPaletteInCursesOrder) {
    // The index is the DOS colour, the value the curses one; the two orders differ in where red,
    // blue, cyan and yellow stand. The bright half is the dark half plus 8.
    const std::array<int, 16> sixteen = {
        cc::black,   cc::blue,        cc::green,      cc::cyan,      cc::red,       cc::magenta,
        cc::yellow,  cc::white,       cc::black + 8,  cc::blue + 8,  cc::green + 8, cc::cyan + 8,
        cc::red + 8, cc::magenta + 8, cc::yellow + 8, cc::white + 8,
    };
    for (int dos = 0; dos < 16; ++dos) {
        EXPECT_EQ(terminalColor(dos, ColorMode::sixteen), sixteen[dos]) << "DOS colour " << dos;
        // Eight colours drop the bright bit: DOS colour 9 becomes 9 & 7 = 1, plain blue.
        EXPECT_EQ(terminalColor(dos, ColorMode::eight), sixteen[dos & 7]) << "DOS colour " << dos;
    }
}

TEST(ChooseColorMode, FromWhatTheTerminalReports) {
    struct Case {
        bool hasColors;
        int colors, pairs;
        ColorMode expected;
    };
    // A mode needs a pair for each combination: 16 * 16 = 256 or 8 * 8 = 64. That is why 16
    // colours with 64 pairs fall back to eight, and 8 colours with 63 pairs to none.
    const Case cases[] = {
        {true, 256, 65536, ColorMode::sixteen},  // xterm-256color, tmux-256color
        {true, 16, 256, ColorMode::sixteen},     // xterm-16color
        {true, 8, 64, ColorMode::eight},         // linux console, xterm
        {true, 16, 64, ColorMode::eight},        // too few pairs for sixteen
        {true, 8, 63, ColorMode::none},         {true, 0, 0, ColorMode::none},
        {false, 256, 65536, ColorMode::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseColorMode(c.hasColors, c.colors, c.pairs), c.expected)
            << "colors " << c.colors << ", pairs " << c.pairs;
    }
}

TEST(CellStyle, EachModeShowsTheDosColours) {
    struct Case {
        int fg, bg;
        ColorMode mode;
        CellStyle expected;
    };
    // In eight colours 11 on 4 is 8 + 3 on 4: cyan made bold, on red. Without colours the style is
    // white on black throughout; a bright foreground still gives bold, and the backgrounds 1 and 7
    // give reverse.
    const Case cases[] = {
        {7, 0, ColorMode::sixteen, {cc::white, cc::black, false, false}},
        {11, 4, ColorMode::sixteen, {cc::cyan + 8, cc::red, false, false}},
        {2, 1, ColorMode::sixteen, {cc::green, cc::blue, false, false}},
        {15, 9, ColorMode::sixteen, {cc::white + 8, cc::blue + 8, false, false}},
        // eight colours: a bright foreground is bold of the dark one, a bright background dark
        {11, 4, ColorMode::eight, {cc::cyan, cc::red, true, false}},
        {6, 14, ColorMode::eight, {cc::yellow, cc::yellow, false, false}},
        {8, 0, ColorMode::eight, {cc::black, cc::black, true, false}},
        {7, 0, ColorMode::eight, {cc::white, cc::black, false, false}},
        // no colours
        {7, 0, ColorMode::none, {cc::white, cc::black, false, false}},
        {15, 1, ColorMode::none, {cc::white, cc::black, true, true}},
        {0, 7, ColorMode::none, {cc::white, cc::black, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellStyle(c.fg, c.bg, c.mode), c.expected)
            << c.fg << " on " << c.bg << " in mode " << static_cast<int>(c.mode);
    }
}

TEST(PairTable, EveryCombinationHasItsOwnPairWithinTheTerminalsPairs) {
    struct Case {
        ColorMode mode;
        int colorPairs;
        bool usesPairZero;
    };
    // Pair 0 is used when the terminal has exactly as many pairs as there are combinations. With
    // one more, 257 for sixteen colours, the numbers can start at 1 and leave it alone.
    const Case cases[] = {
        {ColorMode::sixteen, 65536, false}, {ColorMode::sixteen, 257, false},
        {ColorMode::sixteen, 256, true},    {ColorMode::eight, 64, true},
        {ColorMode::eight, 256, false},
    };
    for (const Case& c : cases) {
        const PairTable table = makePairTable(c.mode, c.colorPairs);
        EXPECT_EQ(table.usesPairZero, c.usesPairZero) << c.colorPairs << " pairs";
        // Collects the numbers handed out: a failed insert is a pair given to two combinations,
        // which would then share their colours.
        std::set<int> seen;
        for (int fg = 0; fg < table.slots(); ++fg) {
            for (int bg = 0; bg < table.slots(); ++bg) {
                const int pair = table.pairFor(fg, bg);
                EXPECT_GE(pair, 0);
                EXPECT_LT(pair, c.colorPairs);
                EXPECT_TRUE(seen.insert(pair).second) << "pair " << pair << " used twice";
            }
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(table.slots() * table.slots()));
    }
}

TEST(PairTable, PairZeroIsLightGreyOnBlackOnlyWhenThereIsNoRoomBeyondIt) {
    const PairTable roomy = makePairTable(ColorMode::sixteen, 65536);
    // With room to spare a pair is 1 + fg * 16 + bg, so black on black comes first.
    EXPECT_EQ(roomy.pairFor(cc::white, cc::black), 1 + cc::white * 16);
    EXPECT_EQ(roomy.pairFor(cc::black, cc::black), 1);

    const PairTable tight = makePairTable(ColorMode::eight, 64);
    // In the tight table the number is fg * 8 + bg, but pair 0 has to be white on black. Black on
    // black, which would have had 0, takes the number white on black gives up, so both stay
    // unique.
    EXPECT_EQ(tight.pairFor(cc::white, cc::black), 0);
    EXPECT_EQ(tight.pairFor(cc::black, cc::black), cc::white * 8);
    EXPECT_EQ(tight.pairFor(cc::red, cc::blue), cc::red * 8 + cc::blue);
}

TEST(PairTable, NoColoursNeedNoPairs) {
    const PairTable table = makePairTable(ColorMode::none, 0);
    // No slots means that there is nothing to set up, and pairFor still answers 0 instead of
    // failing.
    EXPECT_EQ(table.slots(), 0);
    EXPECT_FALSE(table.usesPairZero);
    EXPECT_EQ(table.pairFor(cc::white, cc::black), 0);
}

}  // namespace
}  // namespace ui::term
