/*
 * Converts code page 852 text to UTF-8 through a table built on first use, and makes a file name
 * one shell word or refuses it. FieldText drops the padding before converting; ShellWord tests the
 * stored bytes themselves.
 */
#include "catalog/ShownText.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "codepage/CodePage852.h"

namespace catalog {

namespace {

// The UTF-8 bytes of every byte of code page 852.
using Encodings = std::array<std::string, 256>;

const Encodings& encodings() {
    static const Encodings table = [] {
        Encodings all;
        for (int b = 0; b < 256; ++b) {
            ui::cp852::appendUtf8(all[b], ui::cp852::toUnicode(static_cast<std::uint8_t>(b)));
        }
        return all;
    }();
    return table;
}

}  // namespace

void AppendUtf8(std::string& out, std::string_view text852) {
    const Encodings& table = encodings();
    for (const char c : text852) {
        // Unsigned first: where char is signed, byte 0x82 would be negative and index outside the
        // table.
        const auto b = static_cast<std::uint8_t>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += table[b];
        }
    }
}

std::string_view WithoutPadding(std::string_view field) {
    const std::size_t end = field.find_last_not_of(' ');
    // Blanks alone give an empty view; "AB  " has end 1 and keeps 2 characters, still pointing
    // into the caller's bytes.
    return end == std::string_view::npos ? std::string_view{} : field.substr(0, end + 1);
}

std::string FieldText(std::string_view field852) {
    std::string out;
    AppendUtf8(out, WithoutPadding(field852));
    return out;
}

std::optional<std::string> ShellWord(std::string_view name) {
    const bool printable =
        std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
    // all_of holds for an empty name, so that is tested separately.
    if (name.empty() || !printable || name.find('/') != std::string_view::npos || name == "." ||
        name == ".." || name.starts_with("--")) {
        return std::nullopt;
    }
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-' || c == '+';
    });
    if (plain) {
        return std::string(name);
    }
    std::string word = "'";
    for (const char c : name) {
        // Single quotes allow no escape inside, so a quote closes them, adds \' and reopens: it's
        // becomes 'it'\''s'.
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

}  // namespace catalog
