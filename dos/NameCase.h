#pragma once

#include <string>
#include <string_view>

namespace dos {

// File and member names compare as DOS compares them: ASCII letters without regard to case,
// every other byte as it is. The archivers find a member by it, and the catalogue's duplicate
// check by it, so that a name the check lets through can never replace another file's member.
[[nodiscard]] bool sameName(std::string_view a, std::string_view b);

// What two names that sameName holds equal have in common: the name, its ASCII letters in
// upper case. Many names are looked up among many by it.
[[nodiscard]] std::string nameKey(std::string_view name);

// An order of names in which those that sameName holds equal stand together, for many names
// to be sorted and looked up without a copy of each.
[[nodiscard]] bool nameBefore(std::string_view a, std::string_view b);

// Whether name occurs anywhere in text, compared the same way.
[[nodiscard]] bool containsName(std::string_view text, std::string_view name);

}  // namespace dos
