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
    EXPECT_EQ(UpperCase("az AZ {}`@"), "AZ AZ {}`@");
}

TEST(FileNames, TheCatalogueHoldsShortPrintableNamesWithoutBlanksOrCommas) {
    struct Case {
        const char* name;
        bool fits;
    };
    const Case cases[] = {
        {"TETRIS.C", true}, {"TWELVE12.ABC", true}, {"a-b_c~!.{}", true},  {"THIRTEEN1.ABC", false},
        {"", false},        {"MY FILE.C", false},   {"A,B.C", false},      {"TAB\t.C", false},
        {"\x82L.C", false}, {"DEL\x7F.C", false},   {"\xC3\xA9.C", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitsCatalogue(c.name), c.fits) << c.name;
    }
}

}  // namespace
}  // namespace catalog
