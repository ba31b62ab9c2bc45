#pragma once

#include <string>
#include <string_view>

namespace catalog {

// The text with the letters a to z in upper case; letters of code page 852 stay as they are.
[[nodiscard]] std::string UpperCase(std::string_view text);

// A file name as the messages show it ("File TETRIS.C already in MORAK."): in upper case,
// without leading or trailing blanks.
[[nodiscard]] std::string ShownName(std::string_view fileName);

}  // namespace catalog
