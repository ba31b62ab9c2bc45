/*
 * Checks a drop-down list closed and open: how keys and mouse move, mark and choose a line, where
 * the open list is placed, and what is drawn. Input queued on the HeadlessBackend reaches the
 * control through app.doEvents(), and the Click handler logs the chosen index. The tests keep two
 * positions apart: ListIndex, the choice, and markedLine, which moves in the open list and becomes
 * the choice only when it is confirmed. Setting ListIndex from code raises Click too, so tests
 * that set a starting line clear the log before sending keys.
 */
#include "ui/forms/DropDownList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// The expected indexes below count from 0 in this order. Two neighbouring lines start with S,
// which lets the tests search for a letter more than once.
const std::vector<std::string> papers = {"Default", "Shading 1", "Shading 2", "Faces",
                                         "Dots",    "Logo",      "Bricks",    "Window"};

// A list to hold the focus first, then the drop-down list (1 x 18) at `row`, column 10.
class ComboWindow : public Window {
public:
    ComboWindow(Application& app, int row, const std::vector<std::string>& lines = papers)
        : Window(app, "frmCombo", {0, 0, 25, 80}, Border::none, ""),
          List1(*this, "List1", {1, 40, 5, 20}),
          cboPaper(*this, "cboPaper", {row, 10, 1, 18}) {
        setColors(0, 7);
        designDone();
        for (const std::string& line : lines) {
            cboPaper.AddItem(line);
        }
        // Attached after the lines are added, so the log starts empty. It records the index as it
        // stands when the event is raised, which shows that the choice has already changed by
        // then.
        cboPaper.Click = [this] { log += std::to_string(cboPaper.ListIndex()) + " "; };
    }
    ListBox List1;
    DropDownList cboPaper;
    std::string log;
};

class DropDownListTest : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};

    // These settings make the arrow's cell read 1 on 3, while the rest of the field uses only 0
    // and 7.
    void SetUp() override {
        // The arrow in scroll bar colours of their own, to tell them from the field's.
        app.setSetting(Setting::scrollbarBg, 3);
        app.setSetting(Setting::scrollbarFg, 1);
    }
};

TEST_F(DropDownListTest, TheFieldShowsTheChoiceAndAnArrow) {
    ComboWindow w(app, 5);
    w.cboPaper.setListIndex(1);
    w.show();
    app.doEvents();
    // The field has 18 cells: 17 for the text and the last, column 27, for the arrow. Focus swaps
    // 0 and 7 in the text cells and leaves the arrow as it was.
    EXPECT_EQ(gridsAt(term, 5, 10, 1, 18),
              (Grids{{"Shading 1        ↓"}, {"000000000000000001"}, {"777777777777777773"}}));
    w.setFocus(w.cboPaper);
    app.doEvents();
    EXPECT_EQ(gridsAt(term, 5, 10, 1, 18),
              (Grids{{"Shading 1        ↓"}, {"777777777777777771"}, {"000000000000000003"}}));
    EXPECT_EQ(w.cboPaper.Text(), "Shading 1");
}

TEST_F(DropDownListTest, KeysMoveTheChoiceWhileClosed) {
    struct Case {
        int from;
        std::vector<Key> keys;
        std::string clicks;
    };
    const std::vector<Case> cases = {
        {0, {Key::down}, "1 "},
        {0, {Key::down, Key::down, Key::up}, "1 2 1 "},
        {0, {Key::up}, ""},  // already the first: no move, no Click
        {7, {Key::down}, ""},
        {0, {Key::end}, "7 "},
        {7, {Key::home}, "0 "},
        {0, {Key::pgDn}, "7 "},
        {0, {Key::character('s')}, "1 "},
        {1, {Key::character('S')}, "2 "},
        {2, {Key::character('s')}, "1 "},
        {0, {Key::character('q')}, ""},
        {-1, {Key::down}, "0 "},
    };
    for (const Case& c : cases) {
        ComboWindow w(app, 5);
        w.cboPaper.setListIndex(c.from);
        w.show();
        w.setFocus(w.cboPaper);
        // Drops the Click that setListIndex raised above, so that only the keys' events are
        // compared.
        w.log.clear();
        for (Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        std::string input = std::to_string(c.from) + " " + ::testing::PrintToString(c.keys);
        EXPECT_EQ(w.log, c.clicks) << input;
        EXPECT_FALSE(w.cboPaper.isOpen()) << input;
        w.hide();
    }
}

TEST_F(DropDownListTest, TheOpenListMarksALineUntilOneIsChosen) {
    struct Case {
        std::vector<Key> keys;
        bool open;
        // The -1 in the closed cases is a filler and is not compared.
        int marked;  // while open
        int index;
        std::string clicks;
    };
    const Key f4 = Key::f4, altDown = Key::altDown;
    // F4 and Alt with an arrow open a closed list, and on an open one they choose the marked line,
    // as Enter does. Esc drops the mark: in the last case Down starts again from the choice, 2,
    // and gives 3; from the abandoned mark at 3 it would have given 4.
    const std::vector<Case> cases = {
        {{f4}, true, 2, 2, ""},
        {{altDown}, true, 2, 2, ""},
        {{Key::altUp}, true, 2, 2, ""},
        {{f4, Key::down, Key::down}, true, 4, 2, ""},
        {{f4, Key::down, Key::enter}, false, -1, 3, "3 "},
        {{f4, Key::up, f4}, false, -1, 1, "1 "},
        {{f4, Key::end, altDown}, false, -1, 7, "7 "},
        {{f4, Key::character('l'), Key::enter}, false, -1, 5, "5 "},
        {{f4, Key::character('q'), Key::enter}, false, -1, 2, "2 "},  // the same, chosen again
        {{f4, Key::down, Key::esc}, false, -1, 2, ""},
        {{f4, Key::down, Key::esc, Key::down}, false, -1, 3, "3 "},
    };
    for (const Case& c : cases) {
        ComboWindow w(app, 5);
        w.cboPaper.setListIndex(2);
        w.show();
        w.setFocus(w.cboPaper);
        w.log.clear();
        for (Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        std::string input = ::testing::PrintToString(c.keys);
        EXPECT_EQ(w.cboPaper.isOpen(), c.open) << input;
        if (c.open) {
            EXPECT_EQ(w.cboPaper.markedLine(), c.marked) << input;
        }
        EXPECT_EQ(w.cboPaper.ListIndex(), c.index) << input;
        EXPECT_EQ(w.log, c.clicks) << input;
        w.hide();
    }
}

TEST_F(DropDownListTest, TheOpenListTakesTheKeysTheWindowWouldHaveHad) {
    ComboWindow w(app, 5);
    w.show();
    w.setFocus(w.cboPaper);
    // Down moves only the mark, and Tab does not confirm it, so the log stays empty. The drop-down
    // list is the last control, so the next one is List1.
    term.keys({Key::f4, Key::down, Key::tab});
    app.doEvents();
    EXPECT_FALSE(w.cboPaper.isOpen());
    EXPECT_EQ(w.activeControl(), &w.List1);  // Tab closed the list and moved on
    EXPECT_EQ(w.List1.ListIndex(), -1);
    EXPECT_EQ(w.log, "");
}

TEST_F(DropDownListTest, TheOpenListBelowTheFieldOnAShadow) {
    ComboWindow w(app, 5, {"Default", "Faces", "Dots"});
    w.cboPaper.setListIndex(1);
    w.show();
    w.setFocus(w.cboPaper);
    term.key(Key::f4);
    app.doEvents();
    // Three lines and two border rows make a height of 5, starting in the row below the field.
    EXPECT_EQ(w.cboPaper.listRect(), (Rect{6, 10, 5, 18}));
    Grids expected{{"┌────────────────┐  ",  //
                    "│Default         │  ",  //
                    "│Faces           │  ",  //
                    "│Dots            │  ",  //
                    "└────────────────┘  ",  //
                    "                    "},
                   {"00000000000000000000",  //
                    "00000000000000000088",  //
                    "07777777777777777088",  //
                    "00000000000000000088",  //
                    "00000000000000000088",  //
                    "00888888888888888888"},
                   {"77777777777777777777",  //
                    "77777777777777777700",  //
                    "70000000000000000700",  //
                    "77777777777777777700",  //
                    "77777777777777777700",  //
                    "77000000000000000000"}};
    // Reads one row and two columns more than the list has, to take in the shadow. The shadow
    // shows what lies beneath it in 8 on 0, and its bottom row starts two columns in. The marked
    // line, "Faces", has its colours swapped between the borders.
    EXPECT_EQ(gridsAt(term, 6, 10, 6, 20), expected);
}

TEST_F(DropDownListTest, AboveTheFieldWhereTheScreenHasNoRoomBelow) {
    ComboWindow w(app, 18);
    w.show();
    w.setFocus(w.cboPaper);
    term.key(Key::f4);
    app.doEvents();
    // The list needs 8 lines and 2 borders, 10 rows, but only rows 19 to 24 are left below the
    // field. It therefore takes rows 8 to 17 and ends just above it.
    EXPECT_EQ(w.cboPaper.listRect(), (Rect{8, 10, 10, 18}));
    EXPECT_EQ(textAt(term, 8, 10, 18), "┌────────────────┐");
    EXPECT_EQ(textAt(term, 9, 10, 18), "│Default         │");
    EXPECT_EQ(textAt(term, 17, 10, 18), "└────────────────┘");
    // The shadow's column stops short of the field; the field keeps its colours.
    EXPECT_EQ(bgAt(term, 17, 28, 2), "00");
    // Only 17 cells are read because the arrow in the 18th has colours of its own.
    EXPECT_EQ(fgAt(term, 18, 10, 17), std::string(17, '7'));
    EXPECT_EQ(bgAt(term, 18, 10, 17), std::string(17, '0'));
    EXPECT_EQ(bgAt(term, 18, 28, 2), "77");
}

TEST_F(DropDownListTest, ALongListScrollsWithItsMarkedLine) {
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i) {
        lines.push_back("Line " + std::to_string(i));
    }
    ComboWindow w(app, 2, lines);
    w.show();
    w.setFocus(w.cboPaper);
    term.keys({Key::f4, Key::end});
    app.doEvents();
    EXPECT_EQ(w.cboPaper.listRect(), (Rect{3, 10, 10, 18}));
    EXPECT_EQ(textAt(term, 4, 10, 18), "│Line 4         ↑│");
    EXPECT_EQ(textAt(term, 11, 10, 18), "│Line 11        ↓│");
    // Fifteen cells, columns 11 to 25: the scroll bar stands in column 26 and does not take the
    // mark's colours.
    EXPECT_EQ(bgAt(term, 11, 11, 15), std::string(15, '0'));  // marked
    EXPECT_EQ(bgAt(term, 4, 26, 1), "3");                     // the scroll bar's colours
}

TEST_F(DropDownListTest, TheMouseOpensChoosesAndCloses) {
    ComboWindow w(app, 5);
    w.show();
    term.click(5, 12);
    app.doEvents();
    EXPECT_TRUE(w.cboPaper.isOpen());
    EXPECT_EQ(w.activeControl(), &w.cboPaper);
    term.click(10, 14);  // the fourth line: Faces
    app.doEvents();
    EXPECT_FALSE(w.cboPaper.isOpen());
    EXPECT_EQ(w.log, "3 ");
    // A press on the field again closes the open list without choosing.
    term.click(5, 27).click(5, 27);
    // Column 27 is the arrow. The first click opens the list and the second closes it again.
    app.doEvents();
    EXPECT_FALSE(w.cboPaper.isOpen());
    EXPECT_EQ(w.log, "3 ");
    // Dragged from the field to a line, chosen where the button is let go.
    term.mouse({MouseEvent::Kind::press, 5, 12, 1}).mouse({MouseEvent::Kind::release, 13, 12, 1});
    app.doEvents();
    EXPECT_FALSE(w.cboPaper.isOpen());
    EXPECT_EQ(w.log, "3 6 ");
    // A press elsewhere closes it and goes on to what it hits.
    term.click(5, 12).click(2, 45);
    // Row 2, column 45 lies in List1, so the same click closes the list and moves the focus there.
    app.doEvents();
    EXPECT_FALSE(w.cboPaper.isOpen());
    EXPECT_EQ(w.activeControl(), &w.List1);
    EXPECT_EQ(w.log, "3 6 ");
}

// The window is not shown and no events are pumped: setListIndex raises Click before it returns.
// Valid values run from -1, no choice, to 7, and -1 raises Click as well.
TEST_F(DropDownListTest, SettingListIndexRaisesClickEvenForTheSameLine) {
    ComboWindow w(app, 5);
    w.cboPaper.setListIndex(5);
    w.cboPaper.setListIndex(5);
    w.cboPaper.setListIndex(8);  // no such line: nothing
    w.cboPaper.setListIndex(-1);
    EXPECT_EQ(w.log, "5 5 -1 ");
    EXPECT_EQ(w.cboPaper.Text(), "");
    EXPECT_EQ(w.cboPaper.List(7), "Window");
    EXPECT_EQ(w.cboPaper.ListCount(), 8);
}

TEST_F(DropDownListTest, UnloadingEmptiesAndClosesIt) {
    ComboWindow w(app, 5);
    w.show();
    w.setFocus(w.cboPaper);
    term.key(Key::f4);
    app.doEvents();
    // The list is open at this point, so unloading must close it as well as drop its lines and its
    // choice.
    w.unload();
    EXPECT_FALSE(w.cboPaper.isOpen());
    EXPECT_EQ(w.cboPaper.ListCount(), 0);
    EXPECT_EQ(w.cboPaper.ListIndex(), -1);
}

}  // namespace
}  // namespace ui::testing
