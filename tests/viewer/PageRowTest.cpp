/*
 * Checks how the bytes of one line become a row of exactly 80 cells, starting at a chosen column.
 * Each case is turned into characters by MakeRow, printed on a screen and read back as UTF-8, so
 * the widths are those the screen really uses. The table covers the choice between UTF-8 and code
 * page 852, and the difference between columns, which count characters, and cells, of which a wide
 * character takes two.
 */
#include "viewer/PageRow.h"

#include <gtest/gtest.h>

#include <string>

#include "codepage/CodePage852.h"
#include "ui/screen/Screen.h"

namespace viewer {
namespace {

struct RowCase {
    const char* what;
    std::string line;  // bytes as the file holds them
    int leftColumn;
    std::string shown;  // what the row shows, as UTF-8 (a wide character once, marks after theirs)
    // Counted in cells: two wide characters fill four, which leaves 76.
    int blankCells;     // the blank cells that pad it to 80
    // Set when the line is only the beginning of a longer one, so an unfinished last character is
    // dropped and does not turn the line into 852.
    bool cut = false;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.what;
}

std::string hundredCharacters() {
    std::string line;
    for (int i = 0; i < 100; ++i) {
        // Column n shows the last digit of n - 1, so a row scrolled to column 4 begins with 3 and
        // column 100 holds 9.
        line += static_cast<char>('0' + i % 10);
    }
    return line;
}

class PageRowTest : public ::testing::TestWithParam<RowCase> {};

// The row is written where the pager writes it, on a screen whose next row must stay as it is:
// no row is ever wider than 80 cells.
TEST_P(PageRowTest, RowShowsTheLineFromItsLeftColumn) {
    const RowCase& c = GetParam();
    std::u32string row;
    MakeRow(c.line, c.cut, c.leftColumn, row);
    ui::Screen screen;
    screen.locate(2, 1);
    // Row 2 is filled first, so a cell too many in row 1 would show up as a changed "#".
    screen.print(std::string(80, '#'));
    screen.locate(1, 1);
    screen.printUnicode(row);
    EXPECT_EQ(screen.rowText(0), c.shown + std::string(c.blankCells, ' '));
    EXPECT_EQ(screen.rowText(1), std::string(80, '#'));
    // The cursor is pending only after the 80th cell is filled, so this catches a row that is too
    // short, which blank cells on the screen would hide.
    EXPECT_TRUE(screen.cursorPending());
}

const std::string kHundred = hundredCharacters();

// In "\xA0 \xC3\xA1" the first byte is not valid UTF-8, so the whole line is read as 852 and the
// last two bytes show as ├í, not as á. Where a wide character would start in cell 80, a blank
// takes its place and the "b" behind it is not pulled forward.
INSTANTIATE_TEST_SUITE_P(
    Lines, PageRowTest,
    ::testing::Values(
        RowCase{"tab and form feed are one blank each", "a\tb\fc", 1, "a b c", 75},
        RowCase{"a long line is cut at 80", kHundred, 1, kHundred.substr(0, 80), 0},
        RowCase{"scrolled right three times", kHundred, 4, kHundred.substr(3, 80), 0},
        RowCase{"the last character", kHundred, 100, "9", 79},
        RowCase{"past the end of the line", kHundred, 101, "", 80},
        RowCase{"empty line", "", 1, "", 80},
        RowCase{"UTF-8 as its characters", "Příliš žluťoučký kůň", 1, "Příliš žluťoučký kůň", 60},
        RowCase{"UTF-8 columns count characters", "Příliš", 2, "říliš", 75},
        RowCase{"code page 852 byte by byte", ui::cp852::text("Příliš žluťoučký"), 1,
                "Příliš žluťoučký", 64},
        RowCase{"852 scrolled", ui::cp852::text("Příliš"), 3, "íliš", 76},
        RowCase{"one byte that is not UTF-8 makes the line 852", "\xA0 \xC3\xA1", 1, "á ├í", 76},
        RowCase{"control bytes as the PC's glyphs", "\x01\x02\x1B\x7F", 1, "☺☻←⌂", 76},
        RowCase{"control bytes of an 852 line", "\x01\xA0", 1, "☺á", 78},
        RowCase{"wide characters take two cells", "日本", 1, "日本", 76},
        RowCase{"a wide character that fits the last two cells", std::string(78, 'a') + "日", 1,
                std::string(78, 'a') + "日", 0},
        RowCase{"a wide character that does not fit leaves a blank", std::string(79, 'a') + "日b",
                1, std::string(79, 'a'), 1},
        RowCase{"a wide character is one column", "日本x", 2, "本x", 77},
        RowCase{"a combining mark joins its character", "e\xCC\x81x", 1, "e\xCC\x81x", 78},
        RowCase{"a mark belongs to its character when columns are counted", "e\xCC\x81xy", 2, "xy",
                78},
        RowCase{"a mark with nothing before it takes a blank",
                "\xCC\x81"
                "a",
                1,
                " \xCC\x81"
                "a",
                78},
        RowCase{"a mark after the 80th cell joins it", std::string(80, 'a') + "\xCC\x81", 1,
                std::string(80, 'a') + "\xCC\x81", 0},
        RowCase{"a cut line may end inside a character", "ab\xC5", 1, "ab", 78, true},
        RowCase{"an uncut line ending inside a character is 852", "ab\xC5", 1, "ab┼", 77}));

}  // namespace
}  // namespace viewer
