/*
 * Checks where a list box puts added lines, with and without sorting, and what happens to the
 * selection when a line goes in above it. The tests add lines through AddItem() and read them back
 * by index, without showing the window or handling events. In a sorted list a new line goes before
 * the first one that is not less than it, so equal lines end up in the reverse of their order of
 * adding.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codepage/CodePage852.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// The system's texts are code page 852; the cases are written in UTF-8.
std::string cp(std::string_view utf8) {
    // Without this, an accented letter would reach the list as two UTF-8 bytes instead of the
    // single code page byte that it collates by.
    return cp852::text(utf8);
}

class ListWindow : public Window {
public:
    ListWindow(Application& app, bool sorted)
        : Window(app, "frmList", {0, 0, 25, 80}, Border::none, ""),
          List1(*this, "List1", {1, 1, 10, 30}, sorted) {
        designDone();
    }
    ListBox List1;
};

std::vector<std::string> lines(const ListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.ListCount(); ++i) {
        out.push_back(list.List(i));
    }
    return out;
}

struct Insertion {
    std::vector<std::string> added;
    std::vector<std::string> listed;
};

TEST(SortedList, KeepsItsLinesInCollatingOrder) {
    // Case and accents do not count: eva, Eva and ÉVA are equal, and élan falls between Adam and
    // Emil. A line that begins another comes before it, as AB before ABC. The signs [ and _ come
    // after the letters, as they do when letters are compared as capitals.
    const std::vector<Insertion> cases = {
        {{"GAMES", "Games"}, {"Games", "GAMES"}},  // an equal line goes before the one there
        {{"Games", "GAMES"}, {"GAMES", "Games"}},
        {{"GAMES", "ANSI", "business"}, {"ANSI", "business", "GAMES"}},
        {{"Zebra", cp("élan"), "Adam", "Emil"}, {"Adam", cp("élan"), "Emil", "Zebra"}},
        {{cp("ÉVA"), "Eva", "eva"}, {"eva", "Eva", cp("ÉVA")}},
        {{"ABCD", "ABC", "AB"}, {"AB", "ABC", "ABCD"}},
        {{"_x", "[x", "Ax", "1x", "ax"}, {"1x", "ax", "Ax", "[x", "_x"}},
        {{"   ", "A"}, {"   ", "A"}},
    };
    HeadlessBackend term;
    Application app(term);
    for (const Insertion& c : cases) {
        // A new window for each case gives an empty list; the application is shared.
        ListWindow w(app, true);
        for (const std::string& line : c.added) {
            w.List1.AddItem(line);
        }
        EXPECT_EQ(lines(w.List1), c.listed) << ::testing::PrintToString(c.added);
    }
}

TEST(SortedList, TheFirstLineIsSelectedAfterEachLineOfTheGroupFile) {
    // GAMES, an empty line (skipped by the reader), ANSI, business.
    HeadlessBackend term;
    Application app(term);
    ListWindow w(app, true);
    for (const char* line : {"GAMES", "ANSI", "business"}) {
        w.List1.AddItem(line);
        // ANSI goes in above the selected GAMES, which moves to index 1 with the selection, so the
        // first line has to be selected again after each addition.
        w.List1.setListIndex(0);
    }
    EXPECT_EQ(lines(w.List1), (std::vector<std::string>{"ANSI", "business", "GAMES"}));
    EXPECT_EQ(w.List1.ListIndex(), 0);
    EXPECT_EQ(w.List1.Text(), "ANSI");
}

TEST(SortedList, TheSelectionStaysOnItsLineWhenOthersAreInserted) {
    HeadlessBackend term;
    Application app(term);
    ListWindow w(app, true);
    w.List1.AddItem("M");
    w.List1.AddItem("Z");
    w.List1.setListIndex(1);
    // Z moves from index 1 to 2. Zz then goes in below it and changes nothing, and z goes in above
    // it, which makes the index 3.
    w.List1.AddItem("A");
    w.List1.AddItem("Zz");
    w.List1.AddItem("z");  // equal to Z: goes before it
    EXPECT_EQ(w.List1.Text(), "Z");
    EXPECT_EQ(w.List1.ListIndex(), 3);
    EXPECT_EQ(lines(w.List1), (std::vector<std::string>{"A", "M", "z", "Z", "Zz"}));
}

TEST(UnsortedList, KeepsTheOrderOfAdding) {
    HeadlessBackend term;
    Application app(term);
    ListWindow w(app, false);
    // Games equals GAMES in collating order, yet it stays last here, where a sorted list would put
    // it before GAMES.
    for (const char* line : {"GAMES", "ANSI", "business", "Games"}) {
        w.List1.AddItem(line);
    }
    EXPECT_EQ(lines(w.List1), (std::vector<std::string>{"GAMES", "ANSI", "business", "Games"}));
    EXPECT_FALSE(w.List1.sorted());
}

}  // namespace
}  // namespace ui::testing
