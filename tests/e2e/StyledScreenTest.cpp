/*
 * Checks the colour translation and the parsing of captured text on short hand-written strings,
 * with the expected colours given as one hex digit a cell. The cases cover the number mapping, the
 * SGR forms, colours carried between lines, padding and bold.
 */
#include "tests/e2e/StyledScreen.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

TEST(DosColour, CursesOrderBackToDosOrder) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(dosColour(n), expected[n]) << "terminal colour " << n;
    }
    EXPECT_EQ(dosColour(16), -1);
    EXPECT_EQ(dosColour(-1), -1);
}

TEST(StyledScreen, EachSgrFormGivesTheDosColours) {
    struct Case {
        const char* captured;
        const char* fg;
        const char* bg;
    };
    const Case cases[] = {
        {"ab", "77", "00"},
        {"\x1b[32m\x1b[44mab", "22", "11"},
        {"\x1b[96;41mab", "bb", "44"},
        {"\x1b[38;5;14m\x1b[48;5;1mab", "bb", "44"},
        {"\x1b[38:5:2mab", "22", "00"},
        {"\x1b[38;5;200;48;2;1;2;3ma\x1b[0mb", "?7", "?0"},
        {"\x1b[103ma\x1b[39;49mb", "77", "e0"},
        {"\x1b[31ma\x1b[mb", "47", "00"},
        {"\x1b[1;31m\x1b[Ka", "4", "0"},
    };
    for (const Case& c : cases) {
        const StyledScreen screen(c.captured, 1, 2);
        // The length of fg sets how many cells are compared: the last case expects one digit, so
        // its padded second cell is left out.
        const int width = static_cast<int>(std::string(c.fg).size());
        EXPECT_EQ(screen.fg(1, 1, width), c.fg) << testing::PrintToString(c.captured);
        EXPECT_EQ(screen.bg(1, 1, width), c.bg) << testing::PrintToString(c.captured);
    }
}

TEST(StyledScreen, ColoursCarryOverLinesAndShortRowsArePadded) {
    // 97 is bright white, DOS 15 or 'f', and 44 is blue, DOS 1; padded cells show 7 on 0.
    const StyledScreen screen("\x1b[97;44m\u2592x\n\u2500\n", 3, 4);
    EXPECT_EQ(screen.text(1), "\u2592x  ");
    EXPECT_EQ(screen.text(2, 1, 1), "\u2500");
    EXPECT_EQ(screen.fg(1), "ff77");
    EXPECT_EQ(screen.bg(2), "1000");
    EXPECT_EQ(screen.text(3), "    ");
    EXPECT_EQ(screen.at(1, 2).ch, "x");
    EXPECT_EQ(screen.text(1, 2, 2), "x ");
}

TEST(StyledScreen, BoldIsKeptApart) {
    const StyledScreen screen("\x1b[1;36ma\x1b[22mb", 1, 2);
    EXPECT_TRUE(screen.at(1, 1).bold);
    EXPECT_FALSE(screen.at(1, 2).bold);
    // 36 is cyan, DOS 3; bold does not lift it to the bright 'b'.
    EXPECT_EQ(screen.fg(1), "33");
}

}  // namespace
}  // namespace e2e
