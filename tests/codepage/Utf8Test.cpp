/*
 * Checks UTF-8 handling at two levels. A table feeds short byte strings to decodeFirst and
 * compares status, length and, for good characters, the code point. Whole texts then go through
 * isValid, which answers only yes or no.
 */
#include "codepage/Utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace {

using ui::utf8::decodeFirst;
using ui::utf8::Status;

TEST(Utf8, DecodesTheFirstCharacter) {
    struct Case {
        std::string_view bytes;
        Status status;
        char32_t cp;
        std::size_t length;
    };
    // On failure the length counts the bytes that fitted so far: E2 98 ( gives 2 and leaves the
    // bracket out, while a bad first byte still counts as 1.
    constexpr Case cases[] = {
        {"a", Status::ok, U'a', 1},
        {"\xC3\xA9x", Status::ok, U'é', 2},
        {"\xE2\x98\xBB", Status::ok, U'☻', 3},
        {"\xF0\x9F\x98\x80", Status::ok, U'\U0001F600', 4},
        {"\xC3", Status::incomplete, 0, 1},
        {"\xE2\x98", Status::incomplete, 0, 2},
        {"\xF0\x9F\x98", Status::incomplete, 0, 3},
        {"\x80", Status::invalid, 0, 1},
        {"\xFF", Status::invalid, 0, 1},
        {"\xC0\xAF", Status::invalid, 0, 1},          // overlong
        {"\xE0\x80\x80", Status::invalid, 0, 1},      // overlong
        {"\xED\xA0\x80", Status::invalid, 0, 1},      // surrogate
        {"\xF4\x90\x80\x80", Status::invalid, 0, 1},  // above U+10FFFF
        {"\xC3(", Status::invalid, 0, 1},
        {"\xE2\x98(", Status::invalid, 0, 2},
    };
    for (const Case& c : cases) {
        const ui::utf8::Decoded d = decodeFirst(c.bytes);
        EXPECT_EQ(d.status, c.status) << c.bytes;
        EXPECT_EQ(d.length, c.length) << c.bytes;
        if (c.status == Status::ok) {
            EXPECT_EQ(d.codePoint, c.cp) << c.bytes;
        }
    }
}

TEST(Utf8, ValidatesWholeText) {
    EXPECT_TRUE(ui::utf8::isValid(""));
    EXPECT_TRUE(ui::utf8::isValid("int main() { return 0; } // Příliš žluťoučký kůň"));
    EXPECT_FALSE(ui::utf8::isValid("P\x85vod"));  // a code page 852 line
    // C5 opens a two-byte character that the text cuts off, so what decodeFirst would call
    // incomplete is invalid here.
    EXPECT_FALSE(ui::utf8::isValid("konec\xC5"));
}

}  // namespace
