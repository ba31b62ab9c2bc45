/*
 * Checks the plain functions behind the DOS list boxes, which split and join paths, match
 * wildcards and sort directory entries. The tests pass literal values and need no drive, window or
 * terminal.
 */
#include "ui/dosforms/DosListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using Lines = std::vector<std::string>;

TEST(DosListing, PathsAndTheirParents) {
    EXPECT_EQ(pathAndParents("C:\\"), Lines{"C:\\"});
    EXPECT_EQ(pathAndParents("C:\\MORAK"), (Lines{"C:\\", "C:\\MORAK"}));
    // A backslash alone separates directories, so the space in "B C" stays inside one name.
    EXPECT_EQ(pathAndParents("D:\\A\\B C\\D"),
              (Lines{"D:\\", "D:\\A", "D:\\A\\B C", "D:\\A\\B C\\D"}));
    // The root already ends in a backslash and gets no second one, while "C:\OUT" needs one before
    // the name.
    EXPECT_EQ(joinPath("C:\\", "X.C"), "C:\\X.C");
    EXPECT_EQ(joinPath("C:\\OUT", "X.C"), "C:\\OUT\\X.C");
    EXPECT_EQ(driveLetterOf("d:\\OUT"), 'D');
    EXPECT_EQ(driveLetterOf("Z:"), 'Z');
    EXPECT_EQ(driveLetterOf("\\OUT"), 0);
    EXPECT_EQ(driveLetterOf("1:"), 0);
}

TEST(DosListing, WildcardsMatchAsDosMatchesThem) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // "*.*" takes names without a dot and even the empty name, but an empty pattern does not take
    // "ab". A star may run across dots, as in "a.b.c".
    const Case cases[] = {
        {"GCD.C", "*.*", true},
        {"README", "*.*", true},
        {".profile", "*.*", true},
        {"gcd.c", "*.C", true},
        {"gcd.cc", "*.C", false},
        {"ab.txt", "A?.TXT", true},
        {"a.txt", "A?.TXT", false},
        {"x", "*", true},
        {"a.b.c", "*.c", true},
        {"abc", "a*c", true},
        {"abcd", "a*c", false},
        {"\xAC"
         "AS.TXT",
         "\x9F*", true},
        {"", "*.*", true},
        {"ab", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    }
}

TEST(DosListing, EntriesSortWithoutRegardToCase) {
    std::vector<dos::DirEntry> entries = {{"beta", 0}, {"Alpha", 0}, {"ALPHA", 0}, {"alp", 0},
                                          {"_x", 0},   {"Zed", 0},   {"aLpha", 0}};
    sortAsDosLists(entries);
    Lines names;
    for (const dos::DirEntry& e : entries) {
        names.push_back(e.name);
    }
    // The three spellings of "alpha" compare equal and keep their order of entry, so the sort must
    // be stable.
    EXPECT_EQ(names, (Lines{"alp", "Alpha", "ALPHA", "aLpha", "beta", "Zed", "_x"}));
}

}  // namespace
}  // namespace ui
