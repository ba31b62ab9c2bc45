/*
 * Checks the collating order of texts and the list boxes that keep their lines in it. The first
 * tests compare strings and single characters directly; the later ones add lines to a list on a
 * headless terminal and read them back. Letters count as their plain capitals, so case and accents
 * do not separate two lines, and the lists must then settle where equal lines go.
 */
#include "ui/forms/Collation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/codepage/CodePage852.h"
#include "ui/forms/Application.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"
#include "ui/terminal/HeadlessBackend.h"

namespace ui::testing {
namespace {

// Only the sign of a comparison is checked, so this reduces any result to -1, 0 or 1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

// The system's texts are code page 852; the cases are written in UTF-8.
std::string cp(std::string_view utf8) {
    return cp852::text(utf8);
}

struct Comparison {
    std::string a, b;
    int expected;  // -1: a first, 0: equal, 1: b first
};

TEST(Collation, ComparesCharacterByCharacter) {
    const std::vector<Comparison> cases = {
        {"GAMES", "Games", 0},
        {"games", "GAMES", 0},
        {"ANSI", "business", -1},
        {"business", "GAMES", -1},
        {cp("é"), "E", 0},
        {cp("ÉVA"), "eva", 0},
        {cp("élan"), "Emil", -1},  // é as E, then l before m
        {cp("čas"), "Cas", 0},
        {cp("ž"), "z", 0},
        {cp("ř"), "R", 0},
        {cp("Á"), "a", 0},
        {cp("é"), "F", -1},
        {"ABC", "ABCD", -1},  // a beginning sorts first
        {"", "A", -1},
        {"", "", 0},
        {"1x", "Ax", -1},  // other characters by their codes
        {"Zx", "[x", -1},
        {"[x", "_x", -1},
        {"_x", "ax", 1},  // a lower-case letter counts as its capital (65 < 95)
        {" GAMES", "GAMES", -1},
        {"Z", cp("ß"), -1},  // ß has no plain capital: its code
        {cp("ź"), "Z", 0},
    };
    for (const Comparison& c : cases) {
        // Turned back into UTF-8 so that a failure message is readable.
        std::string shown = '"' + cp852::toUtf8(c.a) + "\" vs \"" + cp852::toUtf8(c.b) + '"';
        EXPECT_EQ(sign(collate(c.a, c.b)), c.expected) << shown;
        // Swapping the two texts must turn the sign round, or a sort could depend on which text is
        // passed first.
        EXPECT_EQ(sign(collate(c.b, c.a)), -c.expected) << shown << " reversed";
    }
}

// A character that is no letter is its own key, which places digits before the letters and "[" and
// "_" after them.
TEST(Collation, KeysOfLettersAndOtherCharacters) {
    EXPECT_EQ(collationKey('a'), 'A');
    EXPECT_EQ(collationKey('Z'), 'Z');
    EXPECT_EQ(collationKey(0x82), 'E');
    EXPECT_EQ(collationKey(0xB5), 'A');  // Á
    EXPECT_EQ(collationKey('5'), '5');
    EXPECT_EQ(collationKey(0xC4), 0xC4);  // ─ is no letter
}

class ListWindow : public Window {
public:
    // Whether the list sorts is settled here, before any line is added.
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
    // As an equal line goes in front, a group of equal lines ends up in the reverse of its order
    // of adding: "ÉVA", "Eva", "eva" is listed as "eva", "Eva", "ÉVA".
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
        // A new window for each case, so that no lines are left from the one before.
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
        // Needed after each line, since the selection follows its text: ANSI goes in above the
        // selected GAMES and moves it to index 1, and this call brings the selection back to the
        // top.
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
    // Selects Z at index 1. A goes in above it and moves it to 2, Zz goes below and moves nothing,
    // and z goes just before it, which makes it 3.
    w.List1.setListIndex(1);
    w.List1.AddItem("A");
    w.List1.AddItem("Zz");
    w.List1.AddItem("z");  // equal to Z: goes before it
    EXPECT_EQ(w.List1.Text(), "Z");
    EXPECT_EQ(w.List1.ListIndex(), 3);
    EXPECT_EQ(lines(w.List1), (std::vector<std::string>{"A", "M", "z", "Z", "Zz"}));
}

// GAMES and Games collate as equal, yet here each stays where it was added.
TEST(UnsortedList, KeepsTheOrderOfAdding) {
    HeadlessBackend term;
    Application app(term);
    ListWindow w(app, false);
    for (const char* line : {"GAMES", "ANSI", "business", "Games"}) {
        w.List1.AddItem(line);
    }
    EXPECT_EQ(lines(w.List1), (std::vector<std::string>{"GAMES", "ANSI", "business", "Games"}));
    EXPECT_FALSE(w.List1.sorted());
}

}  // namespace
}  // namespace ui::testing
