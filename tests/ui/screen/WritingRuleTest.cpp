/*
 * Drives a Screen through scripted writes and checks where the cursor ends and what the rows hold.
 * The table-driven part replays a case's steps on a fresh Screen, then compares the cursor, its
 * pending state and the listed rows. The plain tests after it cover colours, scrolling, clearing,
 * a change of height and a restored cursor. Two ways of counting meet here: locate, cursorRow and
 * cursorCol count from 1, while at and rowText count from 0.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ui/screen/Screen.h"

namespace {

using ui::Screen;

// One step of direct output, rows and columns from 1.
struct Op {
    enum class Kind { locate, print, printLine };
    Kind kind;
    int row = 0, col = 0;
    std::string text;
};

Op at(int row, int col) {
    return {Op::Kind::locate, row, col, {}};
}
Op print(std::string text) {
    return {Op::Kind::print, 0, 0, std::move(text)};
}
Op printLine(std::string text) {
    return {Op::Kind::printLine, 0, 0, std::move(text)};
}
// n must not be negative, as the cast would turn it into a huge length.
std::string times(int n, char ch) {
    return std::string(static_cast<std::size_t>(n), ch);
}

// Only the rows listed in shown are compared, so a case that guards against scrolling names a row
// that would change, such as "TOP" in row 1.
struct Case {
    const char* name;
    int rows;
    std::vector<Op> ops;
    int cursorRow, cursorCol;                        // col 81: pending at the end of the row
    std::vector<std::pair<int, std::string>> shown;  // row (from 1) and its text, blanks cut
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

std::string trimmed(const Screen& screen, int row) {
    std::string text = screen.rowText(row - 1);
    // In a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased and the row compares equal to "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// For "ABCD" from row 6, column 79, A and B take columns 79 and 80, C and D take columns 1 and 2
// of row 7, and the cursor ends at 7, 3. Had the text stopped at B, the cursor would stay in row 6
// as column 81, since the move down waits for the next output.
const std::vector<Case> cases = {
    {"short string", 25, {at(3, 5), print("ABC")}, 3, 8, {{3, "    ABC"}}},
    {"strings follow one another", 25, {at(1, 1), print("AB"), print("CD")}, 1, 5, {{1, "ABCD"}}},
    {"a full row leaves the cursor pending",
     25,
     {at(2, 1), print(times(80, 'a'))},
     2,
     81,
     {{2, times(80, 'a')}, {3, ""}}},
    {"a string ending in column 80 leaves it pending",
     25,
     {at(4, 71), print("0123456789")},
     4,
     81,
     {{4, times(70, ' ') + "0123456789"}, {5, ""}}},
    {"after a pending cursor the next string starts in column 1 below",
     25,
     {at(4, 71), print("0123456789"), print("XY")},
     5,
     3,
     {{5, "XY"}}},
    {"the last row filled does not scroll",
     25,
     {at(1, 1), print("TOP"), at(25, 1), print(times(80, 'z'))},
     25,
     81,
     {{1, "TOP"}, {25, times(80, 'z')}}},
    {"the last row filled from the middle does not scroll",
     25,
     {at(1, 1), print("TOP"), at(25, 41), print(times(40, 'z'))},
     25,
     81,
     {{1, "TOP"}, {24, ""}, {25, times(40, ' ') + times(40, 'z')}}},
    {"a line end moves to column 1 of the next row",
     25,
     {at(3, 5), printLine("AB")},
     4,
     1,
     {{3, "    AB"}}},
    {"a full row with a line end moves down one row only",
     25,
     {at(2, 1), printLine(times(80, 'a')), print("b")},
     3,
     2,
     {{2, times(80, 'a')}, {3, "b"}, {4, ""}}},
    {"a line end after a pending cursor moves down one row only",
     25,
     {at(2, 1), print(times(80, 'a')), printLine("")},
     3,
     1,
     {{3, ""}}},
    {"a line end on the last row scrolls the screen up",
     25,
     {at(1, 1), print("TOP"), at(2, 1), print("SECOND"), at(25, 1), printLine("END")},
     25,
     1,
     {{1, "SECOND"}, {24, "END"}, {25, ""}}},
    {"a string running past column 80 goes on in the next row",
     25,
     {at(6, 79), print("ABCD")},
     7,
     3,
     {{6, times(78, ' ') + "AB"}, {7, "CD"}}},
    {"locate keeps to the screen", 25, {at(0, 99), print("Q")}, 1, 81, {{1, times(79, ' ') + "Q"}}},
    {"43 rows: the last row filled does not scroll",
     43,
     {at(1, 1), print("TOP"), at(43, 1), print(times(80, 'z'))},
     43,
     81,
     {{1, "TOP"}, {43, times(80, 'z')}}},
    {"50 rows: the last row filled does not scroll",
     50,
     {at(1, 1), print("TOP"), at(50, 1), print(times(80, 'z'))},
     50,
     81,
     {{1, "TOP"}, {50, times(80, 'z')}}},
};

class WritingRule : public ::testing::TestWithParam<Case> {};

TEST_P(WritingRule, CursorAndRows) {
    const Case& c = GetParam();
    Screen screen(c.rows);
    for (const Op& op : c.ops) {
        switch (op.kind) {
            case Op::Kind::locate:
                screen.locate(op.row, op.col);
                break;
            case Op::Kind::print:
                screen.print(op.text);
                break;
            case Op::Kind::printLine:
                screen.print(op.text, true);
                break;
        }
    }
    EXPECT_EQ(screen.cursorRow(), c.cursorRow);
    EXPECT_EQ(screen.cursorCol(), c.cursorCol);
    // Checked in both directions: column 81 must be pending, and a cursor in any other column must
    // not be.
    EXPECT_EQ(screen.cursorPending(), c.cursorCol == 81);
    for (const auto& [row, text] : c.shown) {
        EXPECT_EQ(trimmed(screen, row), text) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Screen, WritingRule, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, so blanks
                             // become underscores and other signs are dropped: "43 rows: the"
                             // gives "43_rows_the". Case names must still differ after this.
                             std::string name;
                             for (const char* p = info.param.name; *p != 0; ++p) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) {
                                     name += *p;
                                 } else if (*p == ' ') {
                                     name += '_';
                                 }
                             }
                             return name;
                         });

// The parameterised tests register as Screen/WritingRule, so the plain tests can use the bare name
// without a clash.
TEST(WritingRule, WritesInTheColoursInForce) {
    Screen screen;
    screen.color(14, 1);
    screen.locate(2, 3);
    screen.print("ab");
    // 4 + 16 keeps 4 and 7 + 32 keeps 7, which the cell of 'c' must show.
    screen.color(4 + 16, 7 + 32);  // only the low four bits are colours
    screen.print("c");
    EXPECT_EQ(screen.at(1, 2), (ui::Cell{'a', 14, 1}));
    EXPECT_EQ(screen.at(1, 3), (ui::Cell{'b', 14, 1}));
    EXPECT_EQ(screen.at(1, 4), (ui::Cell{'c', 4, 7}));
    // A cell not yet written keeps 7 on 0, so a change of colour must not repaint what is there.
    EXPECT_EQ(screen.at(1, 5), (ui::Cell{' ', 7, 0}));
}

TEST(WritingRule, ScrollingFillsTheNewRowInTheColoursInForce) {
    Screen screen;
    screen.color(15, 4);
    screen.locate(25, 1);
    // The line end on row 25 scrolls, so 'x' moves up to index 23 and index 24 is the new row.
    screen.print("x", true);
    EXPECT_EQ(screen.at(24, 0), (ui::Cell{' ', 15, 4}));
    EXPECT_EQ(screen.at(23, 0), (ui::Cell{'x', 15, 4}));
}

TEST(WritingRule, ClsFillsInTheColoursInForceAndHomesTheCursor) {
    Screen screen;
    screen.locate(10, 10);
    screen.print("stale");
    screen.color(2, 1);
    screen.cls();
    for (int r = 0; r < screen.rows(); ++r) {
        for (int c = 0; c < screen.cols(); ++c) {
            // ASSERT stops at the first wrong cell instead of reporting every one.
            ASSERT_EQ(screen.at(r, c), (ui::Cell{' ', 2, 1})) << r << "," << c;
        }
    }
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorCol(), 1);
}

TEST(WritingRule, SetRowsClearsTheScreenAtItsNewHeight) {
    // 25 is the height a default Screen already has, so the last pass checks that setting the same
    // height clears too.
    for (int rows : {43, 50, 25}) {
        Screen screen;
        screen.print("old");
        screen.color(7, 1);
        screen.setRows(rows);
        EXPECT_EQ(screen.rows(), rows);
        EXPECT_EQ(screen.at(0, 0), (ui::Cell{' ', 7, 1})) << rows;
        EXPECT_EQ(screen.at(rows - 1, 79), (ui::Cell{' ', 7, 1})) << rows;
        EXPECT_EQ(screen.cursorRow(), 1);
        // locate holds the row within the screen, so asking for row 99 reveals the last row of the
        // new height.
        screen.locate(99, 1);
        EXPECT_EQ(screen.cursorRow(), rows);
    }
}

TEST(WritingRule, RestoringAPendingCursorKeepsItPending) {
    Screen screen;
    screen.locate(7, 75);
    // Six characters from column 75 fill columns 75 to 80, which leaves the cursor pending.
    screen.print("123456");
    Screen::CursorState saved = screen.cursorState();
    screen.locate(1, 1);
    screen.restoreCursor(saved);
    EXPECT_TRUE(screen.cursorPending());
    screen.print("Z");
    // Index 7 is row 8: Z wraps below row 7. If only the position were restored, it would land in
    // row 7 instead.
    EXPECT_EQ(screen.at(7, 0).ch, 'Z');
}

}  // namespace
