/*
 * Reads cells, colours and positions back from a headless terminal so that tests can compare them.
 * The small readers cut a piece out of one row, and gridsAt stacks their results row by row. The
 * searches turn text found on the screen into cell positions.
 */
#include "tests/support/ScreenReading.h"

namespace ui::testing {

std::string textAt(const HeadlessBackend& term, int row, int col, int width) {
    return term.text(row, col, width);
}

std::string bytesAt(const HeadlessBackend& term, int row, int col, int width) {
    // One byte per cell here, so col works as an offset; in the UTF-8 of text it would not.
    return term.bytes(row).substr(col, width);
}

std::string fgAt(const HeadlessBackend& term, int row, int col, int width) {
    return term.fg(row).substr(col, width);
}

std::string bgAt(const HeadlessBackend& term, int row, int col, int width) {
    return term.bg(row).substr(col, width);
}

Grids gridsAt(const HeadlessBackend& term, int row, int col, int height, int width) {
    Grids grids;
    for (int r = row; r < row + height; ++r) {
        grids.text.push_back(textAt(term, r, col, width));
        grids.fg.push_back(fgAt(term, r, col, width));
        grids.bg.push_back(bgAt(term, r, col, width));
    }
    return grids;
}

Grids wholeScreen(const HeadlessBackend& term) {
    return gridsAt(term, 0, 0, term.rows(), Screen::columns);
}

void PrintTo(const Grids& grids, std::ostream* os) {
    for (const std::vector<std::string>* grid : {&grids.text, &grids.fg, &grids.bg}) {
        *os << "\n";
        for (const std::string& line : *grid) {
            *os << "  |" << line << "|\n";
        }
    }
}

int rowHolding(const HeadlessBackend& term, const std::string& what) {
    for (int r = 0; r < term.rows(); ++r) {
        if (term.text(r).find(what) != std::string::npos) {
            return r;
        }
    }
    return -1;
}

int columnOf(const HeadlessBackend& term, int row, const std::string& what) {
    std::string text = term.text(row);
    std::size_t at = text.find(what);
    if (at == std::string::npos) {
        return -1;
    }
    // Count the cells the text before it takes.
    for (int col = 0; col <= Screen::columns; ++col) {
        // at is a byte offset, not a column. For "│ab" and "ab" it is 3, since │ takes three
        // bytes; 0 cells give 0 bytes and 1 cell gives 3, so the column is 1.
        if (term.text(row, 0, col).size() >= at) {
            return col;
        }
    }
    return -1;
}

}  // namespace ui::testing
