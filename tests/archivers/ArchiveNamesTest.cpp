/*
 * Pins down how the archivers read, compare and print names. Tables of inputs with the expected
 * results check the default extension and the part after the last separator; further tests check
 * which names may be file names and which names count as equal. The last test covers how names are
 * escaped before they reach a terminal. The calls are made on plain strings, so no files are
 * needed.
 */
#include "archivers/ArchiveNames.h"

#include <gtest/gtest.h>

#include <string>

namespace archivers {
namespace {

struct Case {
    std::string input;
    std::string expected;
};

// A dot counts as an extension only in the last part of the path: ..\ARCH.V1\HRY still gains .ZIP,
// while HRY.OLD stays as given. The case of the name is kept.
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
    // The length 5 is needed for the last name: without it the string would end at the NUL and be
    // plain "nul", with nothing left to refuse.
    for (const std::string& name :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"),
          std::string("a\\b"), std::string("bell\a"), std::string("esc\x1b[2J"),
          std::string("del\x7f"), std::string("nul\0x", 5)}) {
        EXPECT_FALSE(isSafeFileName(name)) << escaped(name);
    }
}

// 0xE9 and 0xC9 differ by 0x20, just as ASCII letters do between cases, so folding by that bit
// without a range check would wrongly match them.
TEST(ArchiveNames, NamesCompareWithoutRegardToCase) {
    EXPECT_TRUE(sameName("game.c", "GAME.C"));
    EXPECT_TRUE(sameName("Other.Txt", "oTHER.tXT"));
    EXPECT_FALSE(sameName("game.c", "game.cc"));
    EXPECT_FALSE(sameName("game.c", "game_c"));
    // Bytes beyond ASCII compare as they are.
    EXPECT_FALSE(sameName("\xe9", "\xc9"));
}

TEST(ArchiveNames, EscapingKeepsControlSequencesFromTheTerminal) {
    // Some literals are split because a hex escape takes in every hex digit that follows:
    // "\x9b31m" would be read as one oversized escape. C2 A0 is U+00A0, the first code point past
    // the C1 controls, and so the first two-byte one to print as it is.
    const Case cases[] = {
        {"GAME.C", "GAME.C"},
        {"a b~", "a b~"},
        {"\x1b[2J", "\\x1B[2J"},
        {"tab\there", "tab\\x09here"},
        {"\x7f", "\\x7F"},
        {"\x9b"
         "31m",
         "\\x9B31m"},
        {std::string("nul\0", 4), "nul\\x00"},
        // Well-formed UTF-8 prints as its characters.
        {"gr\xc3\xb6\xc3\x9f"
         "e.c",
         "gr\xc3\xb6\xc3\x9f"
         "e.c"},
        {"\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"},
        // C1 controls stay escaped even when well formed (U+009B is CSI).
        {"\xc2\x9b"
         "31m",
         "\\xC2\\x9B31m"},
        {"\xc2\x85", "\\xC2\\x85"},
        {"\xc2\xa0", "\xc2\xa0"},
        // Bytes of no well-formed sequence: a lone lead or continuation, a cut sequence, an
        // overlong form, a surrogate, a code point past U+10FFFF.
        {"caf\xc3", "caf\\xC3"},
        {"\xc3(", "\\xC3("},
        {"\xa9", "\\xA9"},
        {"\xe2\x82", "\\xE2\\x82"},
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xff", "\\xFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escaped(c.input), c.expected) << escaped(c.expected);
    }
}

}  // namespace
}  // namespace archivers
