/*
 * Decodes and writes UTF-8 one character at a time. The lead byte gives the length and the first
 * bits, the second byte is held to a range that depends on the lead, and later bytes add six bits
 * each.
 */
#include "codepage/Utf8.h"

#include <cstdint>

namespace ui::utf8 {

namespace {

struct Lead {
    std::size_t length;  // 0: not a lead byte
    char32_t bits;
};

Lead leadOf(std::uint8_t b) {
    if (b < 0x80) {
        return {1, b};
    }
    if (b >= 0xC2 && b <= 0xDF) {
        return {2, static_cast<char32_t>(b & 0x1F)};
    }
    if (b >= 0xE0 && b <= 0xEF) {
        return {3, static_cast<char32_t>(b & 0x0F)};
    }
    if (b >= 0xF0 && b <= 0xF4) {
        return {4, static_cast<char32_t>(b & 0x07)};
    }
    // Bytes 0x80 to 0xBF can only continue a character, 0xC0 and 0xC1 could only begin overlong
    // forms, and from 0xF5 up the values pass U+10FFFF.
    return {0, 0};
}

// The range the second byte must fall in; it excludes overlong forms, surrogates and values
// above U+10FFFF, which the lead byte alone cannot tell.
bool secondByteFits(std::uint8_t lead, std::uint8_t b) {
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead == 0xE0) {
        low = 0xA0;
    } else if (lead == 0xED) {
        high = 0x9F;
    } else if (lead == 0xF0) {
        low = 0x90;
    } else if (lead == 0xF4) {
        high = 0x8F;
    }
    return b >= low && b <= high;
}

}  // namespace

Decoded decodeFirst(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes.front());
    const Lead info = leadOf(lead);
    if (info.length == 0) {
        return {Status::invalid, 0, 1};
    }
    char32_t cp = info.bits;
    for (std::size_t i = 1; i < info.length; ++i) {
        // Reached only when all bytes so far fit; a wrong byte earlier makes the input invalid,
        // not incomplete.
        if (i == bytes.size()) {
            return {Status::incomplete, 0, bytes.size()};
        }
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        const bool fits = i == 1 ? secondByteFits(lead, b) : (b & 0xC0) == 0x80;
        if (!fits) {
            // The byte that did not fit is not counted, as it may begin the next character: E2 41
            // gives up one byte, and 41 is then read as A.
            return {Status::invalid, 0, i};
        }
        // For é, C3 A9, the lead leaves 3, and 3 << 6 with 0x29 added makes 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {Status::ok, cp, info.length};
}

bool isValid(std::string_view bytes) {
    while (!bytes.empty()) {
        const Decoded d = decodeFirst(bytes);
        if (d.status != Status::ok) {
            return false;
        }
        bytes.remove_prefix(d.length);
    }
    return true;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = replacement;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+2302 is written as E2 8C 82: its top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace ui::utf8
