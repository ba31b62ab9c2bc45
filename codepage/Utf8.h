#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui::utf8 {

// Strict UTF-8 as terminals and Linux text files use it: no overlong forms, no surrogates,
// nothing above U+10FFFF.
enum class Status : unsigned char { ok, incomplete, invalid };

struct Decoded {
    Status status = Status::invalid;
    char32_t codePoint = 0;
    // ok: the bytes of the character; invalid: the bytes to give up (the longest start of
    // a sequence that was still possible, at least 1); incomplete: all of the input.
    std::size_t length = 0;
};

// The character at the start of non-empty bytes. Incomplete means the bytes are a proper
// start of a character and more bytes may finish it.
[[nodiscard]] Decoded decodeFirst(std::string_view bytes);

// Whether the whole text is valid UTF-8.
[[nodiscard]] bool isValid(std::string_view bytes);

// Appends the UTF-8 form of a code point; a surrogate or a value above U+10FFFF becomes
// U+FFFD.
void append(std::string& out, char32_t cp);

// The character that stands for input that could not be decoded.
inline constexpr char32_t replacement = U'\uFFFD';

}  // namespace ui::utf8
