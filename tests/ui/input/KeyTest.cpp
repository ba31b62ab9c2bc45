/*
 * Pins down the key values that other code relies on: the scan codes of the Alt letters, the way
 * back from such a key to its letter, and the text each kind of event prints as. Some checks are
 * static assertions, so a wrong constant already stops the build.
 */
#include "ui/input/Key.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using ui::Key;

template <typename T>
std::string printed(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

// The named keys are constants, usable in tables and in case labels.
constexpr std::array<Key, 4> kTable = {Key::enter, Key::right, Key::ctrlF10, Key::altDown};
static_assert(kTable[1] == Key::extended(77));
static_assert(Key::ctrlF10.scan == 103 && Key::ctrlF10.isExtended());
static_assert(!Key::enter.isExtended());

TEST(Key, AltLettersHaveTheirScanCodes) {
    // Letters in keyboard order, matched by index with the scan codes, which run on within a row
    // and jump between rows: R at index 3 has 19, A at index 10 has 30, Z at index 19 has 44.
    constexpr std::string_view letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
    constexpr std::array<int, 26> scans = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                           33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const char letter = letters[i];
        const Key key = Key::alt(letter);
        EXPECT_EQ(key, Key::extended(static_cast<std::uint8_t>(scans[i]))) << letter;
        // Small letters give the same key: 'R' - 'A' + 'a' is 'r'.
        EXPECT_EQ(Key::alt(static_cast<char>(letter - 'A' + 'a')), key) << letter;
        EXPECT_EQ(key.altLetter(), letter);
    }
}

TEST(Key, OnlyAltLettersHaveALetter) {
    EXPECT_EQ(Key::right.altLetter(), 0);
    EXPECT_EQ(Key::character('R').altLetter(), 0);
    // Alt+1 is a key but has no letter, so altLetter gives 0; Alt+! is no key at all, and alt
    // returns the empty Key.
    EXPECT_EQ(Key::alt('1').altLetter(), 0);
    EXPECT_EQ(Key::alt('!'), Key{});
}

TEST(Key, PrintsReadably) {
    struct Case {
        ui::Event event;
        std::string_view text;
    };
    // Extended keys print a 0 and the scan code, with a name only where one exists, as 250 shows.
    // Characters and pasted text are stored as code page 852 bytes and print as UTF-8, so 0x82
    // appears as é.
    const Case cases[] = {
        {Key::enter, "Key(enter)"},
        {Key::esc, "Key(esc)"},
        {Key::right, "Key(0,77 right)"},
        {Key::ctrlF10, "Key(0,103 ctrlF10)"},
        {Key::extended(84), "Key(0,84 shiftF1)"},
        {Key::altDown, "Key(0,160 altDown)"},
        {Key::shiftTab, "Key(0,15 shiftTab)"},
        {Key::alt('R'), "Key(0,19 altR)"},
        {Key::extended(250), "Key(0,250)"},
        {Key::character('a'), "Key('a')"},
        {Key::character(4), "Key(4 ctrl-D)"},
        {Key::character(0x82), "Key(130 'é')"},
        {ui::MouseEvent{ui::MouseEvent::Kind::doubleClick, 3, 10, 1},
         "Mouse(doubleClick row 3 col 10 button 1)"},
        {ui::ResizeEvent{24, 80}, "Resize(24 rows, 80 cols)"},
        {ui::RefusedInput{U'€'}, "Refused(U+20AC)"},
        {ui::RefusedInput{U'ñ'}, "Refused(U+00F1)"},
        {ui::Paste{"P\x85vod"}, "Paste(\"Původ\")"},
        {ui::Paste{"ab", true}, "Paste(\"ab\", refused)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(c.event), c.text);
    }
}

}  // namespace
