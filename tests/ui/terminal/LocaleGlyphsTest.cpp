/*
 * Checks how text is shown on a terminal that cannot take every character. A character maps to a
 * symbol of the terminal's alternate character set together with an ASCII look-alike; other
 * functions tell which symbols a terminal has, replace double lines by single ones, turn whole
 * texts into ASCII and decide whether a locale writes UTF-8.
 */
#include "ui/terminal/LocaleGlyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "codepage/CodePage852.h"

namespace ui::term {
namespace {

TEST(AsciiGlyph, LinesFromTheSetAndLookAlikesForTheRest) {
    struct Case {
        char32_t ch;
        AsciiGlyph glyph;
    };
    // Acs::none means that only the ASCII character can stand in. Shades share one symbol but not
    // their ASCII: U+2592 falls back to ':' and the darker U+2593 to '#'. A corner with one double
    // side, U+2552, takes the single corner. Characters without any look-alike give '?'.
    const Case cases[] = {
        {U'A', {Acs::none, 'A'}},           {U'~', {Acs::none, '~'}},
        {U'\u2500', {Acs::hline, '-'}},     {U'\u2502', {Acs::vline, '|'}},
        {U'\u250C', {Acs::ulcorner, '+'}},  {U'\u253C', {Acs::plus, '+'}},
        {U'\u2550', {Acs::dHline, '='}},    {U'\u2551', {Acs::dVline, '|'}},
        {U'\u255D', {Acs::dLrcorner, '+'}}, {U'\u2552', {Acs::ulcorner, '+'}},
        {U'\u2591', {Acs::ckboard, ':'}},   {U'\u2592', {Acs::ckboard, ':'}},
        {U'\u2593', {Acs::ckboard, '#'}},   {U'\u2588', {Acs::block, '#'}},
        {U'\u2580', {Acs::none, '"'}},      {U'\u2584', {Acs::none, '_'}},
        {U'\u25A0', {Acs::none, '#'}},      {U'\u2191', {Acs::uarrow, '^'}},
        {U'\u25BC', {Acs::none, 'v'}},      {U'\u00B0', {Acs::degree, '\''}},
        {U'\u00E9', {Acs::none, 'e'}},      {U'\u0159', {Acs::none, 'r'}},
        {U'\u016E', {Acs::none, 'U'}},      {U'\u0141', {Acs::none, 'L'}},
        {U'\u00DF', {Acs::none, 's'}},      {U'\u00D7', {Acs::none, 'x'}},
        {U'\u00A7', {Acs::none, 'S'}},      {U'\u00AB', {Acs::none, '<'}},
        {U'\u00A0', {Acs::none, ' '}},      {U'\u00AD', {Acs::none, '-'}},
        {U'\u02C7', {Acs::none, 'v'}},      {U'\u263B', {Acs::none, 'o'}},
        {U'\u4E2D', {Acs::none, '?'}},      {U'\uFFFD', {Acs::none, '?'}},
    };
    for (const Case& c : cases) {
        // The code is cast to int because C++20 does not let a char32_t be written to a narrow
        // stream.
        EXPECT_EQ(asciiGlyph(c.ch), c.glyph) << "U+" << std::hex << static_cast<int>(c.ch);
    }
}

// Every character code page 852 can show has a printable look-alike of its own.
TEST(AsciiGlyph, EveryCodePageCharacterHasALookAlike) {
    // The counter is an int: an eight-bit one would wrap from 255 to 0 and the loop would never
    // end.
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t ch = cp852::toUnicode(static_cast<std::uint8_t>(byte));
        const char ascii = asciiGlyph(ch).ascii;
        EXPECT_TRUE(ascii >= ' ' && ascii < 0x7F) << "byte " << byte;
        // A question mark stands for "no look-alike", so only the question mark itself may map to
        // it.
        EXPECT_TRUE(ascii != '?' || ch == U'?') << "byte " << byte;
    }
}

TEST(AsciiGlyph, DoubleLinesFallBackToSingleOnes) {
    EXPECT_EQ(singleLineOf(Acs::dHline), Acs::hline);
    EXPECT_EQ(singleLineOf(Acs::dUlcorner), Acs::ulcorner);
    EXPECT_EQ(singleLineOf(Acs::dPlus), Acs::plus);
    // Symbols that are not double lines come back unchanged, so a caller need not test for them
    // first.
    EXPECT_EQ(singleLineOf(Acs::ckboard), Acs::ckboard);
}

TEST(AsciiGlyph, ATerminalDrawsTheSymbolsItsAcscNames) {
    // The string is made of pairs: the letter that names a symbol, then the character the terminal
    // wants for it. Only the first of each pair counts as a name, so "xq" offers x and not q.
    constexpr std::string_view xterm = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    EXPECT_TRUE(acscHas(xterm, acsLetter(Acs::hline)));
    EXPECT_TRUE(acscHas(xterm, acsLetter(Acs::ckboard)));
    EXPECT_FALSE(acscHas(xterm, acsLetter(Acs::dHline)));
    EXPECT_FALSE(acscHas(xterm, acsLetter(Acs::block)));
    EXPECT_FALSE(acscHas(xterm, acsLetter(Acs::none)));
    EXPECT_FALSE(acscHas("", 'q'));
    EXPECT_FALSE(acscHas("xq", 'q')) << "q is the terminal's character there, not a letter";
}

TEST(AsciiText, KeepsLineEndsAndSpellsTheRestInAscii) {
    // The input is UTF-8; line ends pass through untouched, \r\n as well as \n.
    EXPECT_EQ(asciiText("\u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148\n\u2500\u2550\u2592\r\n"),
              "zlutoucky kun\n-=:\r\n");
    // A byte that is not valid UTF-8 becomes one question mark and the text after it goes on as
    // usual.
    EXPECT_EQ(asciiText("bad \xFF byte"), "bad ? byte");
}

TEST(WritesUtf8, TheCharacterTypeDecidesOrElseTheNamedLocale) {
    struct Case {
        std::optional<std::string_view> codeset;
        std::string_view named;
        bool utf8;
    };
    // The codeset, when there is one, wins over the name: ANSI_X3.4-1968, which is plain ASCII,
    // gives false even beside "C.UTF-8". Without it the name's ending decides, and "utf8" counts
    // like "UTF-8".
    const Case cases[] = {
        {"UTF-8", "", true},
        {"ANSI_X3.4-1968", "C.UTF-8", false},
        {"ISO-8859-2", "cs_CZ.ISO-8859-2", false},
        {std::nullopt, "cs_CZ.UTF-8", true},
        {std::nullopt, "en_US.utf8", true},
        {std::nullopt, "C", false},
        {std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writesUtf8(c.codeset, c.named), c.utf8)
            << c.codeset.value_or("(none)") << " " << c.named;
    }
}

}  // namespace
}  // namespace ui::term
