#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui::term {

// The symbols of a terminal's alternate character set that the DOS screen uses: lines, single
// and double, shades, arrows and a few signs (curses' ACS and WACS names).
enum class Acs : std::uint8_t {
    none,
    hline,
    vline,
    ulcorner,
    urcorner,
    llcorner,
    lrcorner,
    ltee,
    rtee,
    ttee,
    btee,
    plus,
    dHline,
    dVline,
    dUlcorner,
    dUrcorner,
    dLlcorner,
    dLrcorner,
    dLtee,
    dRtee,
    dTtee,
    dBtee,
    dPlus,
    ckboard,
    block,
    uarrow,
    darrow,
    larrow,
    rarrow,
    bullet,
    degree,
    plminus,
    diamond,
};

// How a character of the screen is shown on a terminal that can show only ASCII and its
// alternate character set (a locale that is not UTF-8): the set's symbol when it has one, and
// always an ASCII look-alike, which stands in where the set is missing or where text is written
// outside the screen. Plain ASCII shows as itself; letters with accents as their plain letters;
// anything without a look-alike as '?'.
struct AsciiGlyph {
    Acs acs = Acs::none;
    char ascii = '?';
    constexpr bool operator==(const AsciiGlyph&) const = default;
};
[[nodiscard]] AsciiGlyph asciiGlyph(char32_t ch);

// The single line a double one stands for on a terminal whose set has no double lines.
[[nodiscard]] Acs singleLineOf(Acs symbol);

// The letter that names a symbol of the set to curses and in terminfo's acsc (VT100's letters,
// and curses' own for the double lines); 0 for none.
[[nodiscard]] char acsLetter(Acs symbol);
// Whether a terminal whose acsc capability is `acsc` (pairs of a symbol's letter and the
// terminal's character for it) draws the symbol of that letter.
[[nodiscard]] bool acscHas(std::string_view acsc, char letter);

// UTF-8 text in ASCII look-alikes, line ends kept: what is written outside the screen.
[[nodiscard]] std::string asciiText(std::string_view utf8);

// Whether the screen may be written as UTF-8: the user's character type is UTF-8, or it could
// not be set and the variables that name it (LC_ALL, else LC_CTYPE, else LANG) ask for UTF-8.
[[nodiscard]] bool writesUtf8(std::optional<std::string_view> codeset,
                              std::string_view localeVariable);

}  // namespace ui::term
