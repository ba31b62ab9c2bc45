/*
 * Turns characters into what a terminal without UTF-8 can show, and decides whether that is needed
 * at all. A character goes through asciiGlyph, which tries plain ASCII, a sorted symbol table, two
 * tables indexed by code point and a last switch, and yields a symbol of the alternate character
 * set together with an ASCII look-alike. To draw the symbol, a caller takes its letter from
 * acsLetter, asks acscHas whether the terminal has it, and may retry with singleLineOf before it
 * settles for the ASCII sign. Nothing here keeps state; the tables are constants whose order and
 * lengths are checked when the program is built.
 */
#include "ui/terminal/LocaleGlyphs.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "codepage/Utf8.h"

namespace ui::term {

namespace {

// An entry with Acs::none still has a use: it picks the ASCII sign. Without its entry U+221F would
// end as '?' instead of 'L'.
struct Symbol {
    char32_t ch;
    AsciiGlyph glyph;
};

// Sorted by character. The mixed single and double lines of code page 437 take the single
// line; the half blocks and other signs of the PC take what looks most like them.
constexpr Symbol symbols[] = {
    {U'\u00A0', {Acs::none, ' '}},      {U'\u00B0', {Acs::degree, '\''}},
    {U'\u00B1', {Acs::plminus, '#'}},   {U'\u00B7', {Acs::bullet, '.'}},
    {U'\u2022', {Acs::bullet, 'o'}},    {U'\u203C', {Acs::none, '!'}},
    {U'\u2190', {Acs::larrow, '<'}},    {U'\u2191', {Acs::uarrow, '^'}},
    {U'\u2192', {Acs::rarrow, '>'}},    {U'\u2193', {Acs::darrow, 'v'}},
    {U'\u2194', {Acs::none, '-'}},      {U'\u2195', {Acs::none, '|'}},
    {U'\u21A8', {Acs::none, '|'}},      {U'\u221F', {Acs::none, 'L'}},
    {U'\u2302', {Acs::none, '^'}},      {U'\u2500', {Acs::hline, '-'}},
    {U'\u2502', {Acs::vline, '|'}},     {U'\u250C', {Acs::ulcorner, '+'}},
    {U'\u2510', {Acs::urcorner, '+'}},  {U'\u2514', {Acs::llcorner, '+'}},
    {U'\u2518', {Acs::lrcorner, '+'}},  {U'\u251C', {Acs::ltee, '+'}},
    {U'\u2524', {Acs::rtee, '+'}},      {U'\u252C', {Acs::ttee, '+'}},
    {U'\u2534', {Acs::btee, '+'}},      {U'\u253C', {Acs::plus, '+'}},
    {U'\u2550', {Acs::dHline, '='}},    {U'\u2551', {Acs::dVline, '|'}},
    {U'\u2552', {Acs::ulcorner, '+'}},  {U'\u2553', {Acs::ulcorner, '+'}},
    {U'\u2554', {Acs::dUlcorner, '+'}}, {U'\u2555', {Acs::urcorner, '+'}},
    {U'\u2556', {Acs::urcorner, '+'}},  {U'\u2557', {Acs::dUrcorner, '+'}},
    {U'\u2558', {Acs::llcorner, '+'}},  {U'\u2559', {Acs::llcorner, '+'}},
    {U'\u255A', {Acs::dLlcorner, '+'}}, {U'\u255B', {Acs::lrcorner, '+'}},
    {U'\u255C', {Acs::lrcorner, '+'}},  {U'\u255D', {Acs::dLrcorner, '+'}},
    {U'\u255E', {Acs::ltee, '+'}},      {U'\u255F', {Acs::ltee, '+'}},
    {U'\u2560', {Acs::dLtee, '+'}},     {U'\u2561', {Acs::rtee, '+'}},
    {U'\u2562', {Acs::rtee, '+'}},      {U'\u2563', {Acs::dRtee, '+'}},
    {U'\u2564', {Acs::ttee, '+'}},      {U'\u2565', {Acs::ttee, '+'}},
    {U'\u2566', {Acs::dTtee, '+'}},     {U'\u2567', {Acs::btee, '+'}},
    {U'\u2568', {Acs::btee, '+'}},      {U'\u2569', {Acs::dBtee, '+'}},
    {U'\u256A', {Acs::plus, '+'}},      {U'\u256B', {Acs::plus, '+'}},
    {U'\u256C', {Acs::dPlus, '+'}},     {U'\u2580', {Acs::none, '"'}},
    {U'\u2584', {Acs::none, '_'}},      {U'\u2588', {Acs::block, '#'}},
    {U'\u258C', {Acs::none, '|'}},      {U'\u2590', {Acs::none, '|'}},
    {U'\u2591', {Acs::ckboard, ':'}},   {U'\u2592', {Acs::ckboard, ':'}},
    {U'\u2593', {Acs::ckboard, '#'}},   {U'\u25A0', {Acs::none, '#'}},
    {U'\u25AC', {Acs::none, '-'}},      {U'\u25B2', {Acs::none, '^'}},
    {U'\u25BA', {Acs::none, '>'}},      {U'\u25BC', {Acs::none, 'v'}},
    {U'\u25C4', {Acs::none, '<'}},      {U'\u25CB', {Acs::none, 'o'}},
    {U'\u25D8', {Acs::none, 'o'}},      {U'\u25D9', {Acs::none, 'o'}},
    {U'\u263A', {Acs::none, 'o'}},      {U'\u263B', {Acs::none, 'o'}},
    {U'\u263C', {Acs::none, '*'}},      {U'\u2640', {Acs::none, 'o'}},
    {U'\u2642', {Acs::none, 'o'}},      {U'\u2660', {Acs::none, '*'}},
    {U'\u2663', {Acs::none, '*'}},      {U'\u2665', {Acs::none, '*'}},
    {U'\u2666', {Acs::diamond, '+'}},   {U'\u266A', {Acs::none, '*'}},
    {U'\u266B', {Acs::none, '*'}},
};
// The binary search in asciiGlyph relies on this order, so a new entry must go in at its place.
// Equal neighbours pass the check, and the search would then find the first of them.
static_assert(std::is_sorted(std::begin(symbols), std::end(symbols),
                             [](const Symbol& a, const Symbol& b) { return a.ch < b.ch; }));

// U+00A1 to U+00BF: the Latin-1 signs.
constexpr std::string_view latin1Signs = "!cLoY|S\"ca<--R-o+23'uP.,1o>????";
// U+00C0 to U+017F: each letter's plain letter.
constexpr std::string_view plainLetters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuypy"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// The lengths, 31 and 192, match the ranges that asciiGlyph tests before it indexes, and the
// indexing itself has no bounds check. A character dropped from either string stops the build
// instead of leading to a read past the end.
static_assert(latin1Signs.size() == 0xC0 - 0xA1 && plainLetters.size() == 0x180 - 0xC0);

// The accents that stand alone in code page 852 and the common typographic signs.
[[nodiscard]] char accentOrPunctuation(char32_t ch) {
    // The last resort of asciiGlyph, so control characters and U+007F also come here and end as
    // '?'.
    switch (ch) {
        case U'\u02C7':
            return 'v';
        case U'\u02D8':
            return 'u';
        case U'\u02D9':
            return '\'';
        case U'\u02DB':
            return ',';
        case U'\u02DD':
            return '"';
        case U'\u2013':
        case U'\u2014':
            return '-';
        case U'\u2018':
        case U'\u2019':
            return '\'';
        case U'\u201C':
        case U'\u201D':
            return '"';
        case U'\u2026':
            return '.';
        default:
            return '?';
    }
}

}  // namespace

// The first step that knows the character decides, so the order of the steps matters where their
// ranges overlap.
AsciiGlyph asciiGlyph(char32_t ch) {
    if (ch >= U' ' && ch < 0x7F) {
        return {Acs::none, static_cast<char>(ch)};
    }
    // The search gives the first entry not below ch, which may be the end of the table or a later
    // character, hence both tests after it. It comes before the Latin-1 range because U+00B0,
    // U+00B1 and U+00B7 are in both: U+00B0 must give the degree symbol with '\'', not the 'o' of
    // latin1Signs.
    const Symbol* found = std::lower_bound(std::begin(symbols), std::end(symbols), ch,
                                           [](const Symbol& s, char32_t c) { return s.ch < c; });
    if (found != std::end(symbols) && found->ch == ch) {
        return found->glyph;
    }
    if (ch > U'\u00A0' && ch < U'\u00C0') {
        return {Acs::none, latin1Signs[ch - U'\u00A1']};
    }
    // One character stands for each letter, so U+00DF gives a single 's'. For U+00E9 the index is
    // 0xE9 - 0xC0 = 41, the tenth character of the second row, 'e'.
    if (ch >= U'\u00C0' && ch < U'\u0180') {
        return {Acs::none, plainLetters[ch - U'\u00C0']};
    }
    if (ch >= U'\u2500' && ch < U'\u2580') {
        return {Acs::none, '+'};  // the other box-drawing pieces
    }
    return {Acs::none, accentOrPunctuation(ch)};
}

// A symbol that is not a double line comes back unchanged, so a caller need not test for one
// first.
Acs singleLineOf(Acs symbol) {
    switch (symbol) {
        case Acs::dHline:
            return Acs::hline;
        case Acs::dVline:
            return Acs::vline;
        case Acs::dUlcorner:
            return Acs::ulcorner;
        case Acs::dUrcorner:
            return Acs::urcorner;
        case Acs::dLlcorner:
            return Acs::llcorner;
        case Acs::dLrcorner:
            return Acs::lrcorner;
        case Acs::dLtee:
            return Acs::ltee;
        case Acs::dRtee:
            return Acs::rtee;
        case Acs::dTtee:
            return Acs::ttee;
        case Acs::dBtee:
            return Acs::btee;
        case Acs::dPlus:
            return Acs::plus;
        default:
            return symbol;
    }
}

char acsLetter(Acs symbol) {
    // There is no default, so a compiler that warns about unhandled enumerators points out a
    // symbol added to Acs without a letter.
    switch (symbol) {
        case Acs::none:
            return 0;
        case Acs::hline:
            return 'q';
        case Acs::vline:
            return 'x';
        case Acs::ulcorner:
            return 'l';
        case Acs::urcorner:
            return 'k';
        case Acs::llcorner:
            return 'm';
        case Acs::lrcorner:
            return 'j';
        case Acs::ltee:
            return 't';
        case Acs::rtee:
            return 'u';
        case Acs::ttee:
            return 'w';
        case Acs::btee:
            return 'v';
        case Acs::plus:
            return 'n';
        case Acs::dHline:
            return 'R';
        case Acs::dVline:
            return 'Y';
        case Acs::dUlcorner:
            return 'C';
        case Acs::dUrcorner:
            return 'B';
        case Acs::dLlcorner:
            return 'D';
        case Acs::dLrcorner:
            return 'A';
        case Acs::dLtee:
            return 'F';
        case Acs::dRtee:
            return 'G';
        case Acs::dTtee:
            return 'I';
        case Acs::dBtee:
            return 'H';
        case Acs::dPlus:
            return 'E';
        case Acs::ckboard:
            return 'a';
        case Acs::block:
            return '0';
        case Acs::uarrow:
            return '-';
        case Acs::darrow:
            return '.';
        case Acs::larrow:
            return ',';
        case Acs::rarrow:
            return '+';
        case Acs::bullet:
            return '~';
        case Acs::degree:
            return 'f';
        case Acs::plminus:
            return 'g';
        case Acs::diamond:
            return '`';
    }
    // Reached only by a value that is none of the enumerators.
    return 0;
}

// Only the even positions hold symbol letters; the odd ones hold the terminal's own characters and
// must not match. In "lqxk" the letters are 'l' and 'x', so 'q' is not found although it occurs.
bool acscHas(std::string_view acsc, char letter) {
    if (letter == 0) {
        return false;
    }
    // Comparing i + 1 with the size passes over a last letter without a partner, and keeps an
    // empty string from wrapping round as size() - 1 would.
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        if (acsc[i] == letter) {
            return true;
        }
    }
    return false;
}

// Each step takes at least one byte and adds exactly one, so the reserved size is enough: the
// three bytes of U+00E9 and a line feed become "e\n".
std::string asciiText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const utf8::Decoded d = utf8::decodeFirst(utf8);
        const bool ok = d.status == utf8::Status::ok;
        const char32_t ch = ok ? d.codePoint : utf8::replacement;
        // Line ends and tabs are let through here because asciiGlyph would turn them into '?'.
        out += ch == U'\n' || ch == U'\r' || ch == U'\t' ? static_cast<char>(ch)
                                                         : asciiGlyph(ch).ascii;
        // At least one byte goes even if the decoder reports a length of 0, or the loop would
        // never end.
        utf8.remove_prefix(std::max<std::size_t>(d.length, 1));
    }
    return out;
}

// A known codeset decides alone, and only in the exact spelling "UTF-8". The variable counts only
// without one, and there case and hyphen are free: "en_US.UTF-8" and "de_DE.utf8" both pass, an
// empty value does not.
bool writesUtf8(std::optional<std::string_view> codeset, std::string_view localeVariable) {
    if (codeset) {
        return *codeset == "UTF-8";
    }
    std::string lower(localeVariable);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 0x7F can give.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace ui::term
