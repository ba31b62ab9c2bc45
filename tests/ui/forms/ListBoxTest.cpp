/*
 * Drives a list box with scripted keys and mouse events on a headless terminal and checks its
 * selection, the first line of its page, the events it raises and the cells it paints. Setters
 * such as setListIndex act at once, while queued input and painting wait for app.doEvents(), so
 * each test queues its input, pumps once and then looks. The window used throughout counts the
 * events of its list and of its default button. The closing test shows no window: it repeats every
 * change on a plain sorted vector and compares the two after each step.
 */
#include "ui/forms/ListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "codepage/Collation.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// Already in alphabetical order, and the expected numbers below rest on these positions: B at 1
// and 2, E only at 5, G at 7 and 8, L at 10 and 11. Twelve lines on five rows make 7 the last
// possible top line.
const std::vector<std::string> fruit = {"Apple", "Banana", "Blueberry", "Cherry", "Date",  "Elder",
                                        "Fig",   "Grape",  "Guava",     "Kiwi",   "Lemon", "Lime"};

// A list of five rows at row 2, column 10, twenty columns wide, and a default button.
class ListWindow : public Window {
public:
    // The list is declared before the button and has the focus when the window opens, so tests can
    // type to it straight after show().
    explicit ListWindow(Application& app)
        : Window(app, "frmList", {0, 0, 25, 80}, Border::none, ""),
          List1(*this, "List1", {2, 10, 5, 20}),
          Cmdok(*this, "Cmdok", {10, 10, 2, 10}, "OK") {
        setColors(0, 7);
        List1.setColors(0, 3);
        Cmdok.setColors(0, 6);
        setDefaultButton(&Cmdok);
        designDone();
        List1.Click = [this] { ++clicks; };
        List1.DblClick = [this] { ++dblClicks; };
        Cmdok.Click = [this] { ++okClicks; };
    }
    void fill(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            List1.AddItem(line);
        }
    }
    ListBox List1;
    CommandButton Cmdok;
    int clicks = 0, dblClicks = 0, okClicks = 0;
};

// The order of the members matters: the application holds on to the terminal and the window to the
// application, so they are built in this order and destroyed in reverse.
class ListBoxTest : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
    ListWindow w{app};
};

TEST_F(ListBoxTest, NothingSelectedGivesTheEmptyText) {
    w.fill(fruit);
    EXPECT_EQ(w.List1.ListIndex(), -1);
    EXPECT_EQ(w.List1.Text(), "");
    w.List1.setListIndex(3);
    EXPECT_EQ(w.List1.Text(), "Cherry");
    w.List1.setListIndex(-1);
    EXPECT_EQ(w.List1.Text(), "");
    w.List1.setListIndex(12);  // no such line: nothing changes
    EXPECT_EQ(w.List1.ListIndex(), -1);
    EXPECT_EQ(w.List1.List(11), "Lime");
}

// The selection set before the window is shown (-1 for none), the keys typed, then the selected
// line and the top line expected afterwards.
struct KeyCase {
    int start;
    std::vector<Key> keys;
    int index, top;
};

TEST_F(ListBoxTest, KeysMoveTheSelection) {
    const Key b = Key::character('b'), B = Key::character('B');
    const std::vector<KeyCase> cases = {
        {-1, {Key::down}, 0, 0},
        {0, {Key::down}, 1, 0},
        {4, {Key::down}, 5, 1},
        {11, {Key::down}, 11, 7},
        {0, {Key::up}, 0, 0},
        {-1, {Key::up}, 0, 0},
        {6, {Key::up, Key::up}, 4, 2},
        {0, {Key::end}, 11, 7},
        {11, {Key::home}, 0, 0},
        {0, {Key::pgDn}, 5, 1},
        {9, {Key::pgDn}, 11, 7},
        {-1, {Key::pgDn}, 0, 0},
        {11, {Key::pgUp}, 6, 6},
        {2, {Key::pgUp}, 0, 0},
        {0, {b}, 1, 0},
        {1, {b}, 2, 0},
        {2, {B}, 1, 0},  // round the end to the first line with B
        {-1, {Key::character('a')}, 0, 0},
        {0, {Key::character('l')}, 10, 6},
        {10, {Key::character('L'), Key::character('l')}, 10, 7},
        {8, {Key::character('g')}, 7, 4},
        {5, {Key::character('e')}, 5, 1},   // Elder is the only E
        {3, {Key::character('z')}, 3, 0},   // no line begins with Z
        {0, {Key::character(0x82)}, 5, 1},  // é finds the E
    };
    for (const KeyCase& c : cases) {
        // A fresh window for each case, because the top line depends on earlier moves and would
        // otherwise carry over from the case before.
        ListWindow window(app);
        window.fill(fruit);
        window.List1.setListIndex(c.start);
        window.show();
        for (Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        std::string input = std::to_string(c.start) + " " + ::testing::PrintToString(c.keys);
        EXPECT_EQ(window.List1.ListIndex(), c.index) << input;
        EXPECT_EQ(window.List1.TopIndex(), c.top) << input;
        window.hide();
    }
}

TEST_F(ListBoxTest, AMoveRaisesClickOnlyWhenTheSelectionChanges) {
    w.fill(fruit);
    w.show();
    term.keys({Key::down, Key::down, Key::up, Key::home, Key::home, Key::up});
    app.doEvents();
    EXPECT_EQ(w.List1.ListIndex(), 0);
    EXPECT_EQ(w.clicks, 3);
}

TEST_F(ListBoxTest, KeysOnAnEmptyListDoNothing) {
    w.show();
    term.keys({Key::down, Key::end, Key::pgDn, Key::character('a')});
    app.doEvents();
    EXPECT_EQ(w.List1.ListIndex(), -1);
    EXPECT_EQ(w.clicks, 0);
}

TEST_F(ListBoxTest, ShowsItsPageWithTheSelectionAndAScrollBar) {
    w.fill(fruit);
    w.List1.setListIndex(6);
    w.List1.setListIndex(1);
    w.List1.setListIndex(6);  // the page now starts at Blueberry
    w.show();
    app.doEvents();
    // The grids hold text, foreground and background. The selected line swaps its colours from 0
    // on 3 to 3 on 0, but only over 19 columns: the last one belongs to the scroll bar, which
    // keeps 0 on 7. With the top at 2 of at most 7, the thumb is still in the first of the three
    // track cells.
    Grids expected{{"Blueberry          ↑",  //
                    "Cherry             █",  //
                    "Date               ░",  //
                    "Elder              ░",  //
                    "Fig                ↓"},
                   {"00000000000000000000",  //
                    "00000000000000000000",  //
                    "00000000000000000000",  //
                    "00000000000000000000",  //
                    "33333333333333333330"},
                   {"33333333333333333337",  //
                    "33333333333333333337",  //
                    "33333333333333333337",  //
                    "33333333333333333337",  //
                    "00000000000000000007"}};
    EXPECT_EQ(gridsAt(term, 2, 10, 5, 20), expected);
}

// Without a bar the lines fill all twenty columns, and rows past the last line are blank in the
// list's own colours.
TEST_F(ListBoxTest, AShortListHasNoScrollBar) {
    w.fill({"Apple", "Banana"});
    w.show();
    app.doEvents();
    Grids expected{{"Apple               ",  //
                    "Banana              ",  //
                    "                    "},
                   {std::string(20, '0'), std::string(20, '0'), std::string(20, '0')},
                   {std::string(20, '3'), std::string(20, '3'), std::string(20, '3')}};
    EXPECT_EQ(gridsAt(term, 2, 10, 3, 20), expected);
}

// Colour 8 takes the place of the foreground 0, and the selected line still shows by the swap,
// here 3 on 8.
TEST_F(ListBoxTest, ADisabledListShowsItsLinesInTheDisabledColour) {
    w.fill({"Apple", "Banana"});
    w.List1.setListIndex(1);
    w.List1.setEnabled(false);
    w.show();
    app.doEvents();
    Grids expected{{"Apple               ",  //
                    "Banana              "},
                   {std::string(20, '8'), std::string(20, '3')},
                   {std::string(20, '3'), std::string(20, '8')}};
    EXPECT_EQ(gridsAt(term, 2, 10, 2, 20), expected);
}

TEST_F(ListBoxTest, TheScrollBarThumbFollowsThePage) {
    w.fill(fruit);
    w.show();
    w.List1.setListIndex(11);
    app.doEvents();
    EXPECT_EQ(textAt(term, 2, 29, 1), "↑");
    EXPECT_EQ(textAt(term, 5, 29, 1), "█");  // at the bottom of the track
    EXPECT_EQ(textAt(term, 6, 10, 4), "Lime");
}

TEST_F(ListBoxTest, TheMouseSelectsAndDoubleClicks) {
    w.fill(fruit);
    w.show();
    term.click(4, 12);
    app.doEvents();
    EXPECT_EQ(w.List1.ListIndex(), 2);
    EXPECT_TRUE(w.List1.hasFocus());
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.dblClicks, 0);

    // The double click moves the selection from 2 to 1, so it adds one Click as well as the
    // DblClick.
    term.doubleClick(3, 15);
    app.doEvents();
    EXPECT_EQ(w.List1.ListIndex(), 1);
    EXPECT_EQ(w.clicks, 2);
    EXPECT_EQ(w.dblClicks, 1);
}

TEST_F(ListBoxTest, AClickBelowTheLastLineSelectsNothing) {
    w.fill({"Apple", "Banana"});
    w.show();
    term.click(5, 12).doubleClick(6, 12);
    app.doEvents();
    EXPECT_EQ(w.List1.ListIndex(), -1);
    EXPECT_EQ(w.clicks, 0);
    EXPECT_EQ(w.dblClicks, 0);
}

TEST_F(ListBoxTest, TheScrollBarAndTheWheelScrollWithoutSelecting) {
    w.fill(fruit);
    w.show();
    term.click(6, 29).click(6, 29);  // the down arrow, twice
    app.doEvents();
    EXPECT_EQ(w.List1.TopIndex(), 2);
    EXPECT_EQ(textAt(term, 2, 10, 5), "Blueb");
    term.click(2, 29);  // the up arrow
    // One notch of the wheel scrolls three lines, so the top goes from 1 to 4; an arrow scrolls
    // one.
    term.mouse({MouseEvent::Kind::wheelDown, 3, 12, 0});
    app.doEvents();
    EXPECT_EQ(w.List1.TopIndex(), 4);
    term.mouse({MouseEvent::Kind::wheelDown, 3, 12, 0});
    term.click(5, 29);  // the bottom of the track: the last page
    app.doEvents();
    EXPECT_EQ(w.List1.TopIndex(), 7);
    term.mouse({MouseEvent::Kind::wheelUp, 3, 12, 0});
    app.doEvents();
    EXPECT_EQ(w.List1.TopIndex(), 4);
    EXPECT_EQ(w.List1.ListIndex(), -1);
    EXPECT_EQ(w.clicks, 0);
}

TEST_F(ListBoxTest, KeyPressSeesEnterAndEscFirst) {
    std::vector<int> seen;
    // The key is passed by reference: 0 swallows it, another value replaces it. It is recorded
    // before the change, so seen holds 'b' and not 'c'.
    w.List1.KeyPress = [&](int& key) {
        seen.push_back(key);
        if (key == 13) {
            key = 0;  // used: the default button gets nothing
        } else if (key == 'b') {
            key = 'c';
        }
    };
    std::vector<int> down;
    // KeyDown gets key codes, not characters: 'b' arrives as 'B', and Down arrives as 40 although
    // KeyPress never sees it.
    w.List1.KeyDown = [&](int code) { down.push_back(code); };
    w.fill(fruit);
    w.show();
    term.keys({Key::enter, Key::esc, Key::character('b'), Key::down});
    app.doEvents();
    EXPECT_EQ(seen, (std::vector<int>{13, 27, 'b'}));
    EXPECT_EQ(down, (std::vector<int>{13, 27, 'B', 40}));
    EXPECT_EQ(w.okClicks, 0);
    EXPECT_EQ(w.List1.Text(), "Date");  // 'b' became 'c' (Cherry), then Down
}

TEST_F(ListBoxTest, EnterLeftAloneClicksTheDefaultButton) {
    w.fill(fruit);
    w.show();
    term.key(Key::enter);
    app.doEvents();
    EXPECT_EQ(w.okClicks, 1);
}

TEST_F(ListBoxTest, RemovingLines) {
    w.fill(fruit);
    w.List1.setListIndex(5);
    w.List1.RemoveItem(2);
    EXPECT_EQ(w.List1.Text(), "Elder");
    w.List1.RemoveItem(4);
    EXPECT_EQ(w.List1.ListIndex(), -1);
    EXPECT_EQ(w.List1.ListCount(), 10);
    w.List1.Clear();
    EXPECT_EQ(w.List1.ListCount(), 0);
    EXPECT_EQ(w.List1.Text(), "");
}

TEST_F(ListBoxTest, FillingTenThousandLinesCostsOneRepaint) {
    ListWindow big(app);
    ListBox sortedList(big, "List2", {2, 40, 5, 20}, true);
    big.designDone();
    big.show();
    app.doEvents();
    // Taken after the first paint, so that the counts cover only what the additions cause.
    int presents = term.presents();
    std::int64_t pushed = term.cellsPushed();
    for (int i = 0; i < 10'000; ++i) {
        std::string line = "Line " + std::to_string((i * 7919) % 10'000);
        big.List1.AddItem(line);
        sortedList.AddItem(line);
    }
    EXPECT_EQ(term.presents(), presents);
    EXPECT_EQ(term.cellsPushed(), pushed);
    app.doEvents();
    EXPECT_EQ(term.presents(), presents + 1);
    EXPECT_EQ(sortedList.ListCount(), 10'000);
    for (int i = 1; i < sortedList.ListCount(); ++i) {
        ASSERT_LE(collate(sortedList.List(i - 1), sortedList.List(i)), 0) << i;
    }
    EXPECT_EQ(textAt(term, 2, 40, 8), "Line 0  ");
    EXPECT_EQ(textAt(term, 3, 40, 8), "Line 1  ");
    EXPECT_EQ(textAt(term, 4, 40, 8), "Line 10 ");
    EXPECT_EQ(textAt(term, 2, 10, 8), "Line 0  ");
    EXPECT_EQ(textAt(term, 3, 10, 8), "Line 791");
}

// In a long sorted list the selection stays on its line while lines are added before and after
// it, removed and reselected, as with one plain sorted sequence.
TEST(SortedListSelection, StaysOnItsLineThroughManyChanges) {
    HeadlessBackend term;
    Application app(term);
    ListWindow w(app);
    ListBox list(w, "List2", {2, 40, 5, 20}, true);
    std::vector<std::string> plain;
    // The selection the list should report, worked out by hand beside it; lastChoice keeps the
    // last line number chosen, even while nothing is selected.
    int selected = -1, lastChoice = 0;
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 6000; ++i) {
        std::string line = (next() % 2 ? "Group " : "group ") + std::to_string(next() % 300);
        list.AddItem(line);
        // A new line goes before the lines that collate equal to it, the same place the sorted
        // list must choose.
        auto at = std::lower_bound(
            plain.begin(), plain.end(), line,
            [](const std::string& a, const std::string& b) { return collate(a, b) < 0; });
        int pos = static_cast<int>(at - plain.begin());
        plain.insert(at, line);
        // A line inserted at or above the selection pushes it down: with 4 selected, an insertion
        // at 4 makes it 5. With -1 this never holds, as pos is at least 0.
        if (selected >= pos) {
            ++selected;
        }
        if (i % 11 == 0) {
            // Now and then nothing is selected for a while, then the same line number again.
            if (i % 3 == 0) {
                selected = -1;
            } else {
                // An old lastChoice is still a valid index, because each round adds a line and
                // removes at most one.
                selected = i % 2 == 0 ? lastChoice : static_cast<int>(next() % plain.size());
                lastChoice = selected;
            }
            list.setListIndex(selected);
        }
        if (i % 101 == 0) {
            int gone = static_cast<int>(next() % plain.size());
            list.RemoveItem(gone);
            plain.erase(plain.begin() + gone);
            selected = selected == gone ? -1 : selected > gone ? selected - 1 : selected;
        }
        // Checked on every round and fatal, so the message names the first change after which the
        // two disagree.
        ASSERT_EQ(list.ListIndex(), selected) << "after line " << i;
        ASSERT_EQ(list.Text(), selected < 0 ? "" : plain[selected]) << "after line " << i;
    }
    for (int i = 0; i < list.ListCount(); ++i) {
        ASSERT_EQ(list.List(i), plain[i]) << i;
    }
}

}  // namespace
}  // namespace ui::testing
