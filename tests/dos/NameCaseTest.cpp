#include "dos/NameCase.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Occurrence {
    std::string_view text;
    std::string_view name;
    bool found;
};

// The duplicate check looks for a name inside each item of the archive's listing.
TEST(NameCase, ANameIsFoundInsideATextWithoutRegardToCase) {
    for (const Occurrence& c :
         {Occurrence{"MIXED.C", "mixed.c", true}, Occurrence{"mixed.c", "MIXED.C", true},
          Occurrence{"  x.c", "X.C", true}, Occurrence{"TETRIS.C", "tris", true},
          Occurrence{"TETRIS.C", "", true}, Occurrence{"TETRIS.C", "tetris.cc", false},
          Occurrence{"game_c", "GAME.C", false}, Occurrence{"\xe9.c", "\xc9.C", false}}) {
        EXPECT_EQ(dos::containsName(c.text, c.name), c.found) << c.text << " / " << c.name;
    }
}

}  // namespace

// Many names are sorted and looked up by the order nameBefore gives: names that sameName holds
// equal are neither before the other, and share their key.
TEST(NameCase, TheOrderOfNamesKeepsEqualNamesTogether) {
    struct Pair {
        std::string_view a;
        std::string_view b;
    };
    for (const Pair& p : {Pair{"tetris.c", "TETRIS.C"}, Pair{"A_B", "a_b"}, Pair{"", ""},
                          Pair{"\xe9.c", "\xe9.C"}}) {
        EXPECT_TRUE(dos::sameName(p.a, p.b));
        EXPECT_FALSE(dos::nameBefore(p.a, p.b)) << p.a;
        EXPECT_FALSE(dos::nameBefore(p.b, p.a)) << p.a;
        EXPECT_EQ(dos::nameKey(p.a), dos::nameKey(p.b));
    }
    for (const Pair& p :
         {Pair{"A.C", "b.c"}, Pair{"a", "ab"}, Pair{"Z", "\xe9"}, Pair{"", "x"}, Pair{"a", "["}}) {
        EXPECT_TRUE(dos::nameBefore(p.a, p.b)) << p.a << " / " << p.b;
        EXPECT_FALSE(dos::nameBefore(p.b, p.a)) << p.a << " / " << p.b;
        EXPECT_FALSE(dos::sameName(p.a, p.b));
    }
}
