/*
 * Converts between code page 852 and Unicode, and picks the reading of names that may hold either
 * 852 bytes or UTF-8. One table gives the character of a byte; its inverse is built from it at
 * compile time and searched by halves, so a change to the table carries over by itself. The
 * conversions of whole texts go character by character through these two and the UTF-8 decoder.
 * The reading of paths rests on them in turn: a name counts as the host's when it is valid UTF-8
 * that does not convert to 852.
 */
#include "codepage/CodePage852.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "codepage/Utf8.h"

namespace ui::cp852 {

namespace {

// What each byte shows on a PC with code page 852 loaded. 0 is a blank cell; 1 to 31 and 127
// are the glyphs of the PC's character generator, as in code page 437.
constexpr std::array<char32_t, 256> kToUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80 Çüéâäůćç
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88 łëŐőîŹÄĆ
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90 ÉĹĺôöĽľŚ
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98 śÖÜŤťŁ×č
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0 áíóúĄąŽž
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8 Ęę¬źČş«»
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0 ░▒▓│┤ÁÂĚ
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8 Ş╣║╗╝Żż┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0 └┴┬├─┼Ăă
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8 ╚╔╩╦╠═╬¤
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0 đĐĎËďŇÍÎ
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8 ě┘┌█▄ŢŮ▀
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0 ÓßÔŃńňŠš
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8 ŔÚŕŰýÝţ´
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0 SHY ˝˛ˇ˘§÷¸
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8 °¨˙űŘř■ NBSP
};

struct Reverse {
    char32_t cp;
    std::uint8_t byte;
};

// Every non-ASCII character of the table, sorted by code point. § is both the glyph of 21
// and the letter 0xF5: typed or written, it is the letter, so among equal code points the
// higher byte comes first.
constexpr std::size_t kGlyphCount = 31 + 1 + 128;

// Fills exactly kGlyphCount entries: bytes 1 to 31, 127, and 128 to 255. Byte 0 is left out
// because it shows as a blank, and a blank is written as 0x20.
constexpr std::array<Reverse, kGlyphCount> makeReverse() {
    std::array<Reverse, kGlyphCount> out{};
    std::size_t n = 0;
    for (int b = 1; b < 256; ++b) {
        if (b >= 32 && b < 127) {
            continue;
        }
        out[n++] = {kToUnicode[b], static_cast<std::uint8_t>(b)};
    }
    std::sort(out.begin(), out.end(), [](const Reverse& a, const Reverse& b) {
        return a.cp != b.cp ? a.cp < b.cp : a.byte > b.byte;
    });
    return out;
}

constexpr std::array<Reverse, kGlyphCount> kFromUnicode = makeReverse();

}  // namespace

char32_t toUnicode(std::uint8_t byte) {
    return kToUnicode[byte];
}

std::optional<std::uint8_t> fromUnicode(char32_t cp) {
    // Takes control codes as they are too, so U+0001 and the glyph U+263A both give byte 1.
    if (cp < 0x80) {
        return static_cast<std::uint8_t>(cp);
    }
    const auto it =
        std::lower_bound(kFromUnicode.begin(), kFromUnicode.end(), cp,
                         [](const Reverse& entry, char32_t value) { return entry.cp < value; });
    // The search stops at the first code point not below cp, which may be a neighbour: À (U+00C0)
    // lands on Á (U+00C1) and has no byte.
    if (it == kFromUnicode.end() || it->cp != cp) {
        return std::nullopt;
    }
    return it->byte;
}

// All or nothing: one character that fails drops the whole text. An empty text converts to an
// empty one.
std::optional<std::string> fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const utf8::Decoded d = utf8::decodeFirst(utf8);
        // A text that breaks off inside a character is refused here just like an invalid one.
        if (d.status != utf8::Status::ok) {
            return std::nullopt;
        }
        const std::optional<std::uint8_t> byte = fromUnicode(d.codePoint);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
        utf8.remove_prefix(d.length);
    }
    return out;
}

std::string text(std::string_view utf8) {
    std::optional<std::string> bytes = fromUtf8(utf8);
    if (!bytes) {
        throw std::logic_error("text not representable in code page 852: " + std::string(utf8));
    }
    return std::move(*bytes);
}

// Cannot fail, since the table covers all 256 bytes, but fromUtf8 does not always undo it: 0 comes
// back as 0x20, and 21 as 0xF5.
std::string toUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        appendUtf8(out, toUnicode(static_cast<std::uint8_t>(c)));
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    utf8::append(out, cp);
}

bool mayKeepHostBytes(std::string_view name) {
    bool ascii = std::all_of(name.begin(), name.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Validity is tested first, so that a failed conversion can mean just one thing: a character
    // 852 lacks. A name with é in UTF-8 gives false, because 852 holds é.
    return !ascii && utf8::isValid(name) && !fromUtf8(name);
}

std::u32string hostCharacters(std::string_view utf8) {
    std::u32string shown;
    while (!utf8.empty()) {
        const utf8::Decoded d = utf8::decodeFirst(utf8);
        shown += d.status == utf8::Status::ok ? d.codePoint : utf8::replacement;
        // The loop ends only if each turn takes at least one byte, which the lower limit of 1
        // ensures.
        utf8.remove_prefix(std::max<std::size_t>(d.length, 1));
    }
    return shown;
}

// Judges the pieces of a path one by one, as a host name may stand beside names in 852 bytes. In
// "D:\漢字" the piece "D:" goes through the table and "漢字" is decoded as UTF-8.
std::u32string shownCharacters(std::string_view text) {
    std::u32string shown;
    // Enough for the whole result, as no byte gives more than one character.
    shown.reserve(text.size());
    while (true) {
        // Cutting at this byte cannot split a UTF-8 character, whose bytes are all 0x80 or above
        // when there is more than one. Without a further backslash, the rest is the last piece.
        const std::size_t end = std::min(text.find('\\'), text.size());
        const std::string_view piece = text.substr(0, end);
        if (mayKeepHostBytes(piece)) {
            shown += hostCharacters(piece);
        } else {
            for (char c : piece) {
                shown += toUnicode(static_cast<std::uint8_t>(c));
            }
        }
        // Left before the backslash is added, so a path gets no extra one at its end; a path that
        // ends in one has an empty last piece.
        if (end == text.size()) {
            return shown;
        }
        shown += U'\\';
        text.remove_prefix(end + 1);
    }
}

}  // namespace ui::cp852
