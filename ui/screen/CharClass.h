#pragma once

#include <cstdint>

namespace ui {

// How a Unicode character takes its place on the text screen. The screen's rule is that no
// character may ever shift the columns after it:
// - narrow: one cell;
// - wide: East Asian wide and fullwidth characters take two cells, the character in the left
//   one; one that would start in the last column leaves a blank there instead;
// - combining: combining marks take no cell of their own but join the character in the cell
//   before them (one mark a cell; further marks are dropped); one with nothing before it on its
//   row joins a blank of its own;
// - unprintable: controls, format characters, surrogates, private-use and unassigned code points
//   show as one cell: the C0 controls and DEL as the PC's glyphs (☺ ☻ ... ⌂), the soft hyphen as
//   a hyphen, everything else as U+FFFD.
enum class CharClass : std::uint8_t { narrow, wide, combining, unprintable };

[[nodiscard]] CharClass classify(char32_t cp);

// The character one cell shows for cp: cp itself, or the glyph that stands for an unprintable
// one.
[[nodiscard]] char32_t shownAs(char32_t cp);

// Cells a character takes: 0 (combining), 1 or 2.
[[nodiscard]] int cellWidth(char32_t cp);

}  // namespace ui
