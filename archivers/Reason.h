#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace archivers {

// The columns MORAK has for a tool's reason: the second line of its message box.
inline constexpr std::size_t reasonColumns = 60;

// A name (already escaped for the terminal) as a part of a step: where the reason would be too
// long, names are what gives way, shortened in the middle ("very_lo...name.c").
[[nodiscard]] std::string named(std::string_view shown);

// The step as it reads, without the marks of its names.
[[nodiscard]] std::string plainStep(std::string_view step);

// The one-line reason of a failure: "tool: step: standard text", or "tool: standard text"
// without a step, at most columns columns (a character or an escape such as \x1B counts one
// each of its columns). The names of the step are shortened in the middle, the longest first,
// until the line fits; the standard text always stays whole at the end.
[[nodiscard]] std::string reasonLine(std::string_view tool, std::string_view step,
                                     std::string_view text, std::size_t columns = reasonColumns);

}  // namespace archivers
