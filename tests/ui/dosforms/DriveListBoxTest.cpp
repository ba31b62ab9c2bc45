/*
 * Plays keys and clicks to a drive list box and checks the chosen drive, the logged Change events
 * and the characters and colours on the screen. Drives are mapped before open() builds the file
 * system and the window. Input is only queued on the terminal, so run() has to follow it before a
 * result is checked.
 */
#include "ui/dosforms/DriveListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/dosforms/ListsFixture.h"

namespace ui::testing {
namespace {

using Lines = std::vector<std::string>;

std::string repeat(char ch, int n) {
    return std::string(n, ch);
}

// Since resize also shortens, a root label wider than the box is expected cut at its edge.
std::string padded(std::string text, int width) {
    text.resize(width, ' ');
    return text;
}

class DriveListBoxTest : public DosListsTest {
protected:
    // C: the temporary drive, D: a directory in it, Z: one that is not there.
    void SetUp() override {
        drive.makeDir("DRIVE_D");
        mapDrive('D', drive / "DRIVE_D");
        mapDrive('Z', drive / "gone");
    }
    // The directory list has the first focus and Drive1 is next in tab order, so one Tab is
    // enough. The ASSERT leaves only this helper, not the test that called it.
    void focusDrive1() {
        term.key(Key::tab);
        run();
        ASSERT_TRUE(w->Drive1.hasFocus());
    }
    // Can read the temporary drive here because the base class, which owns it, is constructed
    // before this member.
    const std::string rootLabel = "C: [" + drive.root().filename().string() + "]";
};

// One line: the drive and the last name of its host directory, and the arrow that drops the
// list; reversed while it has the focus.
TEST_F(DriveListBoxTest, ShowsTheWorkingDirectorysDrive) {
    open();
    EXPECT_EQ(w->Drive1.Drive(), "C:");
    EXPECT_EQ(linesOf(w->Drive1), (Lines{rootLabel, "D: [DRIVE_D]", "Z: [gone]"}));
    // Of the 20 columns, 19 hold the label in 0 on 2 and the last holds the arrow in 0 on 7. Focus
    // swaps the label's colours and leaves the arrow's as they are.
    Grids expected{{padded(rootLabel, 19) + "↓"}, {repeat('0', 19) + "0"}, {repeat('2', 19) + "7"}};
    EXPECT_EQ(at(1, 2, 1, 20), expected);
    focusDrive1();
    expected.fg = {repeat('2', 19) + "0"};
    expected.bg = {repeat('0', 19) + "7"};
    EXPECT_EQ(at(1, 2, 1, 20), expected);
}

TEST_F(DriveListBoxTest, ClosedTheKeysChooseADriveAtOnce) {
    open();
    focusDrive1();
    struct Case {
        Key key;
        std::string drive;
    };
    // The cases share one window, so each starts from the drive the one before left: Up gives C:
    // only because 'd' had just chosen D:.
    const std::vector<Case> cases = {
        {Key::down, "D:"}, {Key::down, "Z:"}, {Key::down, "Z:"},
        {Key::home, "C:"}, {Key::end, "Z:"},  {Key::character('d'), "D:"},
        {Key::up, "C:"},   {Key::esc, "C:"},  {Key::enter, "C:"},
    };
    for (const Case& c : cases) {
        term.key(c.key);
        run();
        EXPECT_EQ(w->Drive1.Drive(), c.drive) << c.key;
        EXPECT_FALSE(w->Drive1.isOpen()) << c.key;
    }
    // Nine keys give six events: the third Down, already on the last drive, and Esc and Enter on
    // the closed box change nothing and so raise nothing.
    EXPECT_EQ(w->events, (Lines{"Drive1 Change D:", "Drive1 Change Z:", "Drive1 Change C:",
                                "Drive1 Change Z:", "Drive1 Change D:", "Drive1 Change C:"}));
}

// Open, the list stands below the line over what is beneath; the highlight moves without
// choosing until Enter.
TEST_F(DriveListBoxTest, OpenTheListMovesItsHighlightUntilEnterChooses) {
    open();
    focusDrive1();
    term.key(Key::altDown);
    run();
    ASSERT_TRUE(w->Drive1.isOpen());
    // All three drives fit, so no column is given up to a scroll arrow and the lines use the full
    // 20. The highlight starts on the current drive.
    Grids expected{{padded(rootLabel, 20), padded("D: [DRIVE_D]", 20), padded("Z: [gone]", 20)},
                   {repeat('2', 20), repeat('0', 20), repeat('0', 20)},
                   {repeat('0', 20), repeat('2', 20), repeat('2', 20)}};
    EXPECT_EQ(at(2, 2, 3, 20), expected);
    term.keys({Key::down, Key::down});
    run();
    EXPECT_EQ(w->Drive1.droppedPage().index, 2);
    EXPECT_EQ(w->Drive1.Drive(), "C:");
    EXPECT_TRUE(w->events.empty());
    // From index 2 Up goes back to 1, and Enter then chooses D: with a single event, none for the
    // lines passed on the way.
    term.keys({Key::up, Key::enter});
    run();
    EXPECT_FALSE(w->Drive1.isOpen());
    EXPECT_EQ(w->Drive1.Drive(), "D:");
    EXPECT_EQ(w->events, (Lines{"Drive1 Change D:"}));
}

TEST_F(DriveListBoxTest, EscF4AndTabCloseTheListWithoutChoosing) {
    open();
    focusDrive1();
    struct Case {
        Key opens, closes;
        std::string focused;
    };
    const std::vector<Case> cases = {
        {Key::altDown, Key::esc, "Drive1"},
        {Key::f4, Key::f4, "Drive1"},
        {Key::f4, Key::extended(152), "Drive1"},  // Alt+Up
        {Key::altDown, Key::tab, "File1"},
    };
    for (const Case& c : cases) {
        w->setFocus(w->Drive1);
        // Down moves the highlight to D: before the list closes, so a drive that is still C: shows
        // that the highlight was dropped. Tab also passes the focus on to File1.
        term.keys({c.opens, Key::down, c.closes});
        run();
        EXPECT_FALSE(w->Drive1.isOpen()) << c.closes;
        EXPECT_EQ(w->activeControl()->name(), c.focused) << c.closes;
        EXPECT_EQ(w->Drive1.Drive(), "C:");
    }
    EXPECT_TRUE(w->events.empty());
}

TEST_F(DriveListBoxTest, TheMouseOpensTheListAndChoosesALine) {
    open();
    term.click(1, 5);
    run();
    EXPECT_TRUE(w->Drive1.hasFocus());
    ASSERT_TRUE(w->Drive1.isOpen());
    // The list begins at row 2, so its third line is at row 4.
    term.click(4, 5);  // Z:
    run();
    EXPECT_FALSE(w->Drive1.isOpen());
    EXPECT_EQ(w->Drive1.Drive(), "Z:");
    term.click(1, 5);
    term.click(1, 5);  // a press on the line itself closes it again
    run();
    EXPECT_FALSE(w->Drive1.isOpen());
    term.click(1, 5);
    term.click(15, 60);  // so does one anywhere else
    run();
    EXPECT_FALSE(w->Drive1.isOpen());
    EXPECT_EQ(w->Drive1.Drive(), "Z:");
    EXPECT_EQ(w->events, (Lines{"Drive1 Change Z:"}));
}

TEST_F(DriveListBoxTest, MoreDrivesThanRowsScroll) {
    // Eight more drives make eleven with C, D and Z.
    for (char letter = 'E'; letter <= 'L'; ++letter) {
        drive.makeDir(std::string("D") + letter);
        mapDrive(letter, drive / (std::string("D") + letter));
    }
    open();
    w->Drive1.open();
    term.key(Key::end);
    run();
    EXPECT_EQ(w->Drive1.listRect(), (Rect{2, 2, 8, 20}));
    // Eleven lines in eight rows leave 11 - 8 = 3 above the window, so index 3, F:, is the top
    // line.
    EXPECT_EQ(w->Drive1.droppedPage().top, 3);
    EXPECT_EQ(at(2, 2, 8, 20).text.back(), padded("Z: [gone]", 19) + "↓");
    EXPECT_EQ(at(2, 2, 8, 20).text.front(), padded("F: [DF]", 19) + "↑");
}

TEST_F(DriveListBoxTest, SetDriveTakesTheDriveOfAPath) {
    open();
    w->Drive1.setDrive("d:\\OUT");
    w->Drive1.setDrive("D:");
    EXPECT_EQ(w->Drive1.Drive(), "D:");
    // An unmapped drive fails before anything changes: D: stays chosen and no event is logged.
    // Setting D: twice above likewise gives one event.
    EXPECT_EQ(dos::test::outcome([&] { w->Drive1.setDrive("Q:\\"); }), "Device unavailable");
    EXPECT_EQ(w->Drive1.Drive(), "D:");
    EXPECT_EQ(w->events, (Lines{"Drive1 Change D:"}));
    ASSERT_TRUE(w->unload());
    EXPECT_EQ(w->Drive1.Drive(), "C:");
}

}  // namespace
}  // namespace ui::testing
