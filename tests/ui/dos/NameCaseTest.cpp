#include "ui/dos/NameCase.h"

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
