#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui::cp852 {

// The Unicode character a byte of code page 852 shows; 0 to 31 as the PC's glyphs (1 ☺, 2 ☻,
// ... 13 ♪), 127 as ⌂. 0 shows as a blank, and 21 as §, the same character as 0xF5.
[[nodiscard]] char32_t toUnicode(std::uint8_t byte);

// The code page 852 byte of a Unicode character, or nothing when 852 cannot hold it.
// ASCII maps to itself; the PC glyphs of 1 to 31 map back to their bytes, except § (0xF5).
[[nodiscard]] std::optional<std::uint8_t> fromUnicode(char32_t cp);

// UTF-8 text to 852 bytes; nothing when some character cannot be held or the UTF-8 is invalid.
[[nodiscard]] std::optional<std::string> fromUtf8(std::string_view utf8);

// For the system's own texts, written as UTF-8 literals in the source ("Datum vytvoření: ").
// A character that 852 cannot hold is a programming error: it throws std::logic_error.
[[nodiscard]] std::string text(std::string_view utf8);

// 852 bytes to UTF-8 (for display and for tests).
[[nodiscard]] std::string toUtf8(std::string_view bytes);

// A host name that 852 cannot hold keeps its UTF-8 bytes in DOS paths and listings (D:\漢字).
// Whether a name may be one: valid UTF-8 holding a character 852 cannot. 852 bytes can look so
// too (ěž reads as one Arabic letter), so where the host can be asked, it is.
[[nodiscard]] bool mayKeepHostBytes(std::string_view name);
// The characters of a name as the host spells it in UTF-8 (valid UTF-8 assumed).
[[nodiscard]] std::u32string hostCharacters(std::string_view utf8);
// The characters a text of the DOS machine shows when no host can be asked (a path in a
// message box): its 852 bytes, except each piece between backslashes that may keep host bytes.
[[nodiscard]] std::u32string shownCharacters(std::string_view text);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace ui::cp852
