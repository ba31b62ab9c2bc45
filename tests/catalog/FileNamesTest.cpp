/*
 * Checks the rules for file names as plain text, without touching a disk: how a name is shown,
 * which names a record can hold, and when a name is really a path.
 */
#include "catalog/FileNames.h"

#include <gtest/gtest.h>

namespace catalog {
namespace {

TEST(FileNames, ShownNameIsUpperCaseWithoutBlanksAround) {
    struct Case {
        const char* fileName;
        const char* shown;
    };
    const Case cases[] = {
        {"tetris.c    ", "TETRIS.C"}, {"HANOI.PAS", "HANOI.PAS"},
        {"  a b.c  ", "A B.C"},       {"\x82l.c", "\x82L.C"},  // é of code page 852 stays as it is
        {"            ", ""},         {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownName(c.fileName), c.shown) << c.fileName;
    }
    // The backquote and the brace lie right beside a to z in ASCII, and @ right before A, so a
    // range off by one would show here.
    EXPECT_EQ(UpperCase("az AZ {}`@"), "AZ AZ {}`@");
}

TEST(FileNames, TheCatalogueHoldsShortPrintableNamesWithoutBlanksOrCommas) {
    struct Case {
        const char* name;
        bool fits;
    };
    // The limit is 12 characters: TWELVE12.ABC has 8 + 1 + 3 and fits, THIRTEEN1.ABC has 9 + 1 + 3
    // and does not.
    const Case cases[] = {
        {"TETRIS.C", true},
        {"TWELVE12.ABC", true},
        {"a-b_c~!.{}", true},
        {"THIRTEEN1.ABC", false},
        {"", false},
        {"MY FILE.C", false},
        {"A,B.C", false},
        {"TAB\t.C", false},
        {"\x82L.C", false},
        {"DEL\x7F.C", false},
        {"\xC3\xA9.C", false},
        // what the DOS shell takes for a redirection or a pipe, and a directory
        {"a>b.c", false},
        {"a<b.c", false},
        {"a|b.c", false},
        {"a\\b.c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitsCatalogue(c.name), c.fits) << c.name;
    }
}

TEST(FileNames, ANameWithADirectoryNamesAPath) {
    EXPECT_TRUE(NamesAPath("sub/hello.c"));
    EXPECT_TRUE(NamesAPath("SUB\\HELLO.C"));
    EXPECT_FALSE(NamesAPath("HELLO.C"));
}

TEST(FileNames, WithoutBlanksDropsThoseAroundTheName) {
    EXPECT_EQ(WithoutBlanks("  A B.C  "), "A B.C");
    EXPECT_EQ(WithoutBlanks("            "), "");
}

}  // namespace
}  // namespace catalog
