#pragma once

#include <string>
#include <string_view>

namespace viewer {

// Cells in a row of text, and so the widest a row of the pager ever is.
inline constexpr int kRowCells = 80;

// One text row of the pager: the line from character leftColumn (from 1) on, cut or padded
// with blanks to exactly kRowCells cells. Form feed and tab each become one blank. A line that
// is valid UTF-8 is taken as its characters, any other byte by byte in code page 852 (the
// PC's glyphs for its control bytes). Columns count characters: a combining mark belongs to
// the character before it. A wide character takes two cells; one that would not fit in the
// last cell leaves a blank there. cut says that the line was cut short, so an incomplete
// character at its end is no fault of the line. The row is written into out, which keeps its
// storage from row to row.
void MakeRow(std::string_view line, bool cut, int leftColumn, std::u32string& out);

}  // namespace viewer
