/*
 * Handles archive and member names as plain bytes, without touching the disk. It completes an
 * archive name given without an extension, cuts a member's path down to its last component, tests
 * whether that component can serve as a file name, and turns bytes into text for a terminal. The
 * terminal text is built by decoding UTF-8 one sequence at a time and writing what must not be
 * shown as hex.
 */
#include "archivers/ArchiveNames.h"

#include <algorithm>

namespace archivers {

namespace {

[[nodiscard]] bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

[[nodiscard]] bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

}  // namespace

std::string withDefaultExtension(std::string_view archive) {
    // The last component starts after the last separator or a drive's colon.
    const auto start = archive.find_last_of("/\\:");
    const auto last = start == std::string_view::npos ? archive : archive.substr(start + 1);
    std::string name(archive);
    // "C:HRY" becomes "C:HRY.ZIP", and a dot in a directory ("a.b/HRY") does not count as an
    // extension. "DIR/" has an empty last component and stays as it is.
    if (last.find('.') == std::string_view::npos && !last.empty()) {
        name += ".ZIP";
    }
    return name;
}

std::string_view bareName(std::string_view member) {
    const auto separator = std::find_if(member.rbegin(), member.rend(), isSeparator);
    // The distance from rend counts the bytes up to and including the separator: 4 for "DIR\A.C",
    // which leaves "A.C". Without a separator it is 0 and the whole name stays.
    return member.substr(static_cast<std::size_t>(member.rend() - separator));
}

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        return isControl(static_cast<unsigned char>(c)) || isSeparator(c);
    });
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes (0 when there is none),
// with its code point: no overlong forms, no surrogates, nothing past U+10FFFF.
[[nodiscard]] std::size_t utf8Sequence(std::string_view bytes, char32_t& point) {
    // bytes must not be empty. The cast matters where char is signed, as bytes from 0x80 on would
    // compare as negative.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    // low and high bound the second byte, where overlong forms, surrogates and points past
    // U+10FFFF show: after 0xed, for instance, 0xa0 would begin a surrogate.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (length == 0 || bytes.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    // The mask keeps the lead's payload bits. "ö" is C3 B6: 0xc3 & 0x1f is 3, and 3 << 6 | 0x36
    // gives U+00F6.
    point = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xc0) != 0x80) {
            return 0;
        }
        point = point << 6 | (at(i) & 0x3f);
    }
    return length;
}

void appendHex(std::string& shown, unsigned char byte) {
    static constexpr char hex[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += hex[byte >> 4];
    shown += hex[byte & 0x0f];
}

}  // namespace

std::string escaped(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        char32_t point = 0;
        std::size_t length = 1;
        if (byte >= 0x20 && byte < 0x7f) {
            shown += bytes.front();
        } else if (byte >= 0x80 && (length = utf8Sequence(bytes, point)) > 0 && point > 0x9f) {
            shown.append(bytes.substr(0, length));
        } else {
            // A control character (C0, DEL, C1 even when well formed) or a byte that starts no
            // well-formed sequence.
            length = std::max<std::size_t>(length, 1);
            // The well-formed C1 pair C2 85 is shown as \xC2\x85. A length of 0 was raised to 1
            // above, or the outer loop would not move on.
            for (std::size_t i = 0; i < length; ++i) {
                appendHex(shown, static_cast<unsigned char>(bytes[i]));
            }
        }
        bytes.remove_prefix(length);
    }
    return shown;
}

}  // namespace archivers
