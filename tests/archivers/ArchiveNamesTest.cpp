#include "archivers/ArchiveNames.h"

#include <gtest/gtest.h>

#include <string>

namespace archivers {
namespace {

struct Case {
    std::string input;
    std::string expected;
};

TEST(ArchiveNames, DefaultExtensionIsZip) {
    const Case cases[] = {
        {"HRY", "HRY.ZIP"},
        {"hry", "hry.ZIP"},
        {"HRY.ZIP", "HRY.ZIP"},
        {"HRY.OLD", "HRY.OLD"},
        {"C:\\MORAK\\HRY", "C:\\MORAK\\HRY.ZIP"},
        {"C:HRY", "C:HRY.ZIP"},
        {"..\\ARCH.V1\\HRY", "..\\ARCH.V1\\HRY.ZIP"},
        {"/tmp/x.d/arch", "/tmp/x.d/arch.ZIP"},
        {"/tmp/arch.zip", "/tmp/arch.zip"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withDefaultExtension(c.input), c.expected) << c.input;
    }
}

TEST(ArchiveNames, BareNameFollowsTheLastSeparator) {
    const Case cases[] = {
        {"GAME.C", "GAME.C"},
        {"src/game.c", "game.c"},
        {"a\\b\\c.txt", "c.txt"},
        {"../x", "x"},
        {"/etc/x", "x"},
        {"a/../../x", "x"},
        {"a/..", ".."},
        {"dir/", ""},
        {"mixed/dir\\name", "name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bareName(c.input), c.expected) << c.input;
    }
}

TEST(ArchiveNames, SafeFileNames) {
    for (const std::string name : {"GAME.C", "a b", "...", ".hidden", "\x9f\xe9.txt"}) {
        EXPECT_TRUE(isSafeFileName(name)) << name;
    }
    for (const std::string& name :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"),
          std::string("a\\b"), std::string("bell\a"), std::string("esc\x1b[2J"),
          std::string("del\x7f"), std::string("nul\0x", 5)}) {
        EXPECT_FALSE(isSafeFileName(name)) << escaped(name);
    }
}

TEST(ArchiveNames, NamesCompareWithoutRegardToCase) {
    EXPECT_TRUE(sameName("game.c", "GAME.C"));
    EXPECT_TRUE(sameName("Other.Txt", "oTHER.tXT"));
    EXPECT_FALSE(sameName("game.c", "game.cc"));
    EXPECT_FALSE(sameName("game.c", "game_c"));
    // Bytes beyond ASCII compare as they are.
    EXPECT_FALSE(sameName("\xe9", "\xc9"));
}

TEST(ArchiveNames, EscapingKeepsControlSequencesFromTheTerminal) {
    const Case cases[] = {
        {"GAME.C", "GAME.C"},
        {"a b~", "a b~"},
        {"\x1b[2J", "\\x1B[2J"},
        {"tab\there", "tab\\x09here"},
        {"\x7f", "\\x7F"},
        {"\x9b"
         "31m",
         "\\x9B31m"},
        {"caf\xc3\xa9", "caf\\xC3\\xA9"},
        {std::string("nul\0", 4), "nul\\x00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escaped(c.input), c.expected) << c.expected;
    }
}

}  // namespace
}  // namespace archivers
