#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// One cell as a terminal shows it: its character (UTF-8) and DOS colours 0 to 15
// (-1: a colour outside the 16).
struct StyledCell {
    std::string ch = " ";
    int fg = 7;
    int bg = 0;
    bool bold = false;
};

// A pane's picture with colours, read from `tmux capture-pane -p -e`. Rows and columns count
// from 1, as DOS screens do.
class StyledScreen {
public:
    // construction
    // Parses the captured text: characters and SGR sequences (30-37, 90-97, 38;5;n and the
    // background forms; 39, 49 and 0 give the DOS defaults 7 and 0).
    StyledScreen(std::string_view captured, int rows, int cols);

    // queries
    [[nodiscard]] int rows() const { return static_cast<int>(cells_.size()); }
    [[nodiscard]] const StyledCell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
    // The characters of `width` cells from `col` (the rest of the row when width is -1).
    [[nodiscard]] std::string text(int row, int col = 1, int width = -1) const;
    // One hex digit a cell ('?' for a colour outside the 16), like the headless backend's.
    [[nodiscard]] std::string fg(int row, int col = 1, int width = -1) const;
    [[nodiscard]] std::string bg(int row, int col = 1, int width = -1) const;

private:
    std::vector<std::vector<StyledCell>> cells_;
    template <typename Get>
    std::string collect(int row, int col, int width, Get get) const;
};

// The DOS colour of a terminal colour number (0 to 15 in curses order; -1 beyond).
[[nodiscard]] int dosColour(int terminalColour);

}  // namespace e2e
