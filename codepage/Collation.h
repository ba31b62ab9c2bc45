#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

// The collating order of the list boxes: character by character, every lower-case letter equal
// to its capital, accented letters of code page 852 equal to their plain capitals (é is E),
// all other characters by their codes; a text that is the beginning of a longer one first.
[[nodiscard]] std::uint8_t collationKey(std::uint8_t ch);
// Negative, zero or positive, as a sorts before, with or after b.
[[nodiscard]] int collate(std::string_view a, std::string_view b);

}  // namespace ui
