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

}  // namespace
}  // namespace catalog
