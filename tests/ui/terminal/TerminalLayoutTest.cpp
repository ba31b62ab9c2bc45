/*
 * Checks the rules for showing an 80-column text screen in a terminal of another make and size:
 * whether it fits, what is said and which keys leave when it does not, how the cursor looks and
 * where it stands, and what text stays behind at the end. Most tests are tables of plain inputs
 * and results that need no terminal. The closing text is taken from a real Screen, which the
 * fixture fills row by row.
 */
#include "ui/terminal/TerminalLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/screen/Screen.h"

namespace ui::term {

// Makes gtest print a position readably in failure messages. It stays outside the unnamed
// namespace, where argument-dependent lookup would not find it.
std::ostream& operator<<(std::ostream& os, const CellPosition& p) {
    return os << "(" << p.row << ", " << p.col << ")";
}

namespace {

TEST(ScreenFits, OnlyATerminalThatHoldsTheWholeScreen) {
    struct Case {
        int terminalRows, terminalCols, screenRows;
        bool fits;
    };
    // A larger terminal is fine, but one row or one column too few is not: 49 rows cannot hold a
    // screen of 50.
    const Case cases[] = {
        {25, 80, 25, true}, {50, 200, 25, true}, {24, 80, 25, false}, {25, 79, 25, false},
        {43, 80, 43, true}, {49, 80, 50, false}, {0, 0, 25, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenFits(c.terminalRows, c.terminalCols, c.screenRows), c.fits)
            << c.terminalCols << " x " << c.terminalRows << " for " << c.screenRows << " rows";
    }
}

TEST(EnlargeRequest, NamesTheSizeTheScreenNeeds) {
    EXPECT_EQ(enlargeRequest(25), "Please enlarge the terminal to 80 x 25 for MORAK.");
    EXPECT_EQ(enlargeRequest(50), "Please enlarge the terminal to 80 x 50 for MORAK.");
}

TEST(EnlargeRequest, OnlyEscAndQLeave) {
    struct Case {
        Event ev;
        bool quits;
    };
    // Both cases of the letter count, but Alt+Q is a different key, and Ctrl+C arrives as plain
    // character 3 and does not leave.
    const std::vector<Case> cases = {
        {Key::esc, true},
        {Key::character('q'), true},
        {Key::character('Q'), true},
        {Key::character('x'), false},
        {Key::enter, false},
        {Key::f10, false},
        {Key::character(3), false},  // Ctrl+C
        {Key::alt('Q'), false},
        {MouseEvent{MouseEvent::Kind::click, 0, 0, 1}, false},
        {RefusedInput{U'€'}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quitsWhileTooSmall(c.ev), c.quits) << c.ev;
    }
    EXPECT_EQ(quitKeysLine, "Esc or q quits");
}

TEST(CursorLook, HiddenNormalOrBlock) {
    struct Case {
        bool visible;
        CursorShape shape;
        CursorLook look;
    };
    // The start line decides: 5 and above is an underline and looks normal, 4 and below is a
    // block. An invisible cursor is hidden whatever its shape.
    const Case cases[] = {
        {false, {6, 7}, CursorLook::hidden},     {false, {0, 7}, CursorLook::hidden},
        {true, {6, 7}, CursorLook::normal},      {true, {5, 7}, CursorLook::normal},
        {true, {4, 7}, CursorLook::veryVisible}, {true, {0, 7}, CursorLook::veryVisible},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursorLook(c.visible, c.shape), c.look)
            << "visible " << c.visible << ", start " << c.shape.start;
    }
}

// The header screen's two shapes as the terminal's own: overwrite an underline, insert a block.
TEST(CursorStyle, UnderlineForOverwriteBlockForInsert) {
    EXPECT_EQ(cursorStyle({6, 7}), CursorStyle::blinkingUnderline);
    EXPECT_EQ(cursorStyle({5, 7}), CursorStyle::blinkingUnderline);
    EXPECT_EQ(cursorStyle({4, 7}), CursorStyle::blinkingBlock);
    EXPECT_EQ(cursorStyle({0, 7}), CursorStyle::blinkingBlock);
    // The numbers are pinned as well as the names: they match the parameters of the DECSCUSR
    // control sequence, so the enumerators cannot be reordered freely.
    EXPECT_EQ(static_cast<int>(CursorStyle::blinkingBlock), 1);
    EXPECT_EQ(static_cast<int>(CursorStyle::blinkingUnderline), 3);
    EXPECT_EQ(static_cast<int>(CursorStyle::terminalsOwn), 0);
}

TEST(CursorCell, PendingCursorShowsOnTheLastColumn) {
    struct Case {
        int row, col;
        CellPosition at;
    };
    // Rows and columns count from 1 and cells from 0. Column 81 means that column 80 was just
    // filled and the cursor has not wrapped yet, so (1, 81) stays on the first row at (0, 79).
    // Zeros are held at the first cell and do not become -1.
    const Case cases[] = {
        {1, 1, {0, 0}}, {25, 80, {24, 79}}, {1, 81, {0, 79}}, {25, 81, {24, 79}}, {0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursorCell(c.row, c.col, 25), c.at) << "row " << c.row << ", col " << c.col;
    }
}

class ClosingText : public ::testing::Test {
protected:
    Screen screen{25};
    // Takes code page bytes, not UTF-8, and a row counted from 1.
    void write(int row, const std::string& bytes) {
        screen.locate(row, 1);
        screen.print(bytes);
    }
};

TEST_F(ClosingText, RowsOneToTheLastNonBlankWithoutTrailingBlanks) {
    write(2, "MORAK -  a catalogue   ");
    write(3, "Copyright");
    write(4, "All rights reserved.");
    // The blank first row still gives its line end, so the text keeps its height. The blanks
    // inside row 2 stay while the three after it go, and rows 5 to 25 add nothing.
    EXPECT_EQ(closingText(screen), "\nMORAK -  a catalogue\nCopyright\nAll rights reserved.\n");
}

TEST_F(ClosingText, CodePageBytesBecomeUtf8) {
    write(1, "\xA7\xB1\xC4");
    EXPECT_EQ(closingText(screen), "\u017E\u2592\u2500\n");
}

TEST_F(ClosingText, BlankScreenLeavesNothing) {
    EXPECT_EQ(closingText(screen), "");
}

TEST_F(ClosingText, FullLastRowIsKept) {
    // Filling the very last cell must not scroll the screen: the 24 blank rows above would then be
    // 23.
    write(25, std::string(80, 'x'));
    const std::string text = closingText(screen);
    EXPECT_EQ(text, std::string(24, '\n') + std::string(80, 'x') + "\n");
}

TEST(WithoutPadding, DropsTheDelays) {
    EXPECT_EQ(withoutPadding("\x1b[?1049l\x1b[23;0;0t"), "\x1b[?1049l\x1b[23;0;0t");
    EXPECT_EQ(withoutPadding("\x1b[H\x1b[2J$<50>"), "\x1b[H\x1b[2J");
    // Terminfo allows "*" and "/" after the number of a delay, so they go with it. A "$" without
    // "<", or a "$<" that is never closed, is ordinary text and stays.
    EXPECT_EQ(withoutPadding("$<2*/>\x07"), "\x07");
    EXPECT_EQ(withoutPadding("cost $5"), "cost $5");
    EXPECT_EQ(withoutPadding("$<unfinished"), "$<unfinished");
    EXPECT_EQ(withoutPadding(""), "");
}

}  // namespace
}  // namespace ui::term
