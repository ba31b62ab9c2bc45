#pragma once

#include <string_view>

// The viewers' own words, at the widths their screens give them.
namespace viewer::texts {

// Columns 28 to 56 of the status line.
inline constexpr std::string_view credit = "(c) 1997 Morak Software Works";
static_assert(credit.size() == 29);

// Row 25 of the text viewer.
inline constexpr std::string_view keyLegend =
    " <Page Down>   <Page Up>   <Arrow Keys>   <Home>   <End>     *     <Esc> RETURN ";
static_assert(keyLegend.size() == 80);

}  // namespace viewer::texts
