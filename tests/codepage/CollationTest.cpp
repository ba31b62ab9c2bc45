#include "codepage/Collation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codepage/CodePage852.h"

namespace ui::testing {
namespace {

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
        std::string shown = '"' + cp852::toUtf8(c.a) + "\" vs \"" + cp852::toUtf8(c.b) + '"';
        EXPECT_EQ(sign(collate(c.a, c.b)), c.expected) << shown;
        EXPECT_EQ(sign(collate(c.b, c.a)), -c.expected) << shown << " reversed";
    }
}

TEST(Collation, KeysOfLettersAndOtherCharacters) {
    EXPECT_EQ(collationKey('a'), 'A');
    EXPECT_EQ(collationKey('Z'), 'Z');
    EXPECT_EQ(collationKey(0x82), 'E');
    EXPECT_EQ(collationKey(0xB5), 'A');  // Á
    EXPECT_EQ(collationKey('5'), '5');
    EXPECT_EQ(collationKey(0xC4), 0xC4);  // ─ is no letter
}

}  // namespace
}  // namespace ui::testing
