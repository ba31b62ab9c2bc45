/*
 * Checks the about and exit screens cell by cell on a headless terminal of 25 rows by 80 columns.
 * A test queues input in the terminal's script, calls the screen function, then compares
 * characters, colour digits and the cursor. What the about screen shows while it waits is checked
 * from a then() step queued ahead of the key that ends it. Rows read from the terminal count from
 * 0, while aboutLine() and the cursor position count from 1.
 */
#include "shell/NoticeScreens.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/ProductTexts.h"
#include "ui/console/Console.h"
#include "ui/console/HeadlessBackend.h"

namespace shell {
namespace {

using ui::Key;

std::string repeat(char ch, int n) {
    return std::string(n, ch);
}

class NoticeScreensTest : public ::testing::Test {
protected:
    ui::HeadlessBackend term;
    // Built on term, so it has to be declared after it: members are constructed in declaration
    // order.
    ui::Console console{term};
};

TEST_F(NoticeScreensTest, AboutScreenLayout) {
    term.then([&] {
        const std::string shade = repeat('\xB1', 80);
        const std::string title = " MORAK - " + std::string(texts::longName) + " v1.0 ";
        // The centring below rests on this width: 80 - 43 leaves 37 cells, split 18 left and 19
        // right. A failed ASSERT leaves only this lambda, so the checks after the call still run.
        ASSERT_EQ(title.size(), 43u);
        EXPECT_EQ(term.bytes(0), shade);
        EXPECT_EQ(term.bytes(1), repeat('\xB1', 18) + title + repeat('\xB1', 19));
        EXPECT_EQ(term.fg(1), repeat('2', 18) + repeat('B', 43) + repeat('2', 19));
        EXPECT_EQ(term.bg(1), repeat('1', 18) + repeat('4', 43) + repeat('1', 19));
        for (int row : {2, 3, 21, 23, 24}) {
            EXPECT_EQ(term.bytes(row), shade) << "row " << row + 1;
            EXPECT_EQ(term.fg(row), repeat('2', 80));
            EXPECT_EQ(term.bg(row), repeat('1', 80));
        }
        const std::string rule = repeat('\xC4', 65);
        EXPECT_EQ(term.bytes(4).substr(6, 67), "\xDA" + rule + "\xBF");
        EXPECT_EQ(term.bytes(7).substr(6, 67), "\xB3" + rule + "\xB3");
        EXPECT_EQ(term.bytes(20).substr(6, 67), "\xC0" + rule + "\xD9");
        // The box spans columns 6 to 72: a border, two blanks, 63 cells of text from column 9, a
        // border. Index 7 is the dividing rule checked above, so aboutLine(8) is not asked for.
        for (int row = 5; row <= 19; ++row) {
            if (row == 7) {
                continue;
            }
            std::string line = term.bytes(row);
            EXPECT_EQ(line.substr(0, 6), repeat('\xB1', 6)) << "row " << row + 1;
            EXPECT_EQ(line.substr(6, 3), "\xB3  ") << "row " << row + 1;
            EXPECT_EQ(line.substr(9, 63), aboutLine(row + 1)) << "row " << row + 1;
            EXPECT_EQ(line.substr(72, 1), "\xB3") << "row " << row + 1;
            EXPECT_EQ(line.substr(73), repeat('\xB1', 7));
            EXPECT_EQ(term.fg(row).substr(6, 67), repeat('B', 67));
            EXPECT_EQ(term.bg(row).substr(6, 67), repeat('4', 67));
        }
        EXPECT_EQ(term.bytes(10)[39], '*');  // screen column 40
        EXPECT_EQ(term.bytes(10).substr(9, 63).find_first_not_of(' '), 30u);
        EXPECT_EQ(term.bytes(14).substr(9, 63),
                  repeat(' ', 9) + repeat('\xC4', 45) + repeat(' ', 9));
        EXPECT_EQ(term.bytes(17).substr(9, 63), repeat(' ', 63));
        EXPECT_EQ(term.bytes(22).substr(32, 15), " Press any key ");
        EXPECT_EQ(term.fg(22).substr(32, 15), repeat('B', 15));
        EXPECT_EQ(term.bg(22).substr(32, 15), repeat('4', 15));
        EXPECT_FALSE(term.cursorVisible());
    });
    term.key(Key::character('x'));
    ShowAboutScreen(console);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(term.bytes(row), repeat(' ', 80));
        EXPECT_EQ(term.fg(row), repeat('7', 80));
        EXPECT_EQ(term.bg(row), repeat('0', 80));
    }
    EXPECT_EQ(term.cursorRow(), 1);
    EXPECT_EQ(term.cursorCol(), 1);
    EXPECT_FALSE(term.cursorVisible());
}

TEST_F(NoticeScreensTest, AboutTextLinesAreCentredAndFullWidth) {
    for (int row : {6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        EXPECT_EQ(aboutLine(row).size(), 63u) << "row " << row;
    }
    // A 20-character text leaves 43 blanks, and the odd one goes to the right: 21 and 22.
    EXPECT_EQ(aboutLine(12), repeat(' ', 21) + std::string(texts::maker) + repeat(' ', 22));
    EXPECT_EQ(aboutLine(20).find("*** "), (63 - texts::makerStars.size()) / 2);
}

TEST_F(NoticeScreensTest, AnyKeyEndsTheAboutScreenButNotTheMouse) {
    for (Key key : {Key::character('a'), Key::right, Key::f1, Key::esc, Key::enter}) {
        ui::HeadlessBackend t;
        ui::Console c(t);
        // The click comes first: had it ended the screen, the key would be left over and
        // scriptDone() false.
        t.click(3, 3).key(key);
        ShowAboutScreen(c);
        EXPECT_TRUE(t.scriptDone()) << key;
        EXPECT_EQ(t.bytes(0), repeat(' ', 80)) << key;
    }
    ui::HeadlessBackend t;
    ui::Console c(t);
    t.click(3, 3);
    // With only a click queued the screen goes on waiting, and asking for input beyond the script
    // throws.
    EXPECT_THROW(ShowAboutScreen(c), ui::ScriptExhausted);
}

TEST_F(NoticeScreensTest, ExitScreenWritesTheClosingLinesAndEnds) {
    // Colour and text left behind, so that the cells below prove the exit screen resets both.
    console.screen().color(14, 1);
    console.screen().print("leftover text");
    EXPECT_THROW(ShowExitScreen(console), ui::ProgramExit);
    const std::string closing = "MORAK -  " + std::string(texts::longName);
    // The replace() calls below swap exactly these many blanks for text, which keeps the expected
    // rows 80 wide.
    ASSERT_EQ(closing.size(), 37u);
    ASSERT_EQ(texts::exitCopyright.size(), 55u);
    ASSERT_EQ(texts::rightsReserved.size(), 20u);
    std::string expected[25];
    for (std::string& row : expected) {
        row = repeat(' ', 80);
    }
    expected[1].replace(0, 37, closing);
    expected[2].replace(0, 55, texts::exitCopyright);
    expected[3].replace(0, 20, texts::rightsReserved);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(term.bytes(row), expected[row]) << "row " << row + 1;
        EXPECT_EQ(term.fg(row), repeat('7', 80));
        EXPECT_EQ(term.bg(row), repeat('0', 80));
    }
    // Counted from 1: the row after the three closing lines, index 4.
    EXPECT_EQ(term.cursorRow(), 5);
    EXPECT_EQ(term.cursorCol(), 1);
    EXPECT_FALSE(term.cursorVisible());
}

}  // namespace
}  // namespace shell
