#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace search {

// What a search compares: each character by its key, so that letters match without regard to
// case or diacritics (r, R, ř and Ř are all R) by the same rule as the list boxes' collation;
// every other character of code page 852 is its own key.
using KeyTable = std::array<std::uint8_t, 256>;

// The key of each byte of code page 852.
[[nodiscard]] const KeyTable& Keys852();

// The keys of a text of code page 852, a key a byte.
[[nodiscard]] std::string KeysOf852(std::string_view text);

// The keys of valid UTF-8 text, a key a character, appended to out. A character that code page
// 852 cannot hold has the key 0, which no query holds.
void AppendKeysOfUtf8(std::string_view text, std::string& out);

}  // namespace search
