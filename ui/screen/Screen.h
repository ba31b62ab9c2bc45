#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// One character cell: a byte of the screen code page and its colours (0 to 15 each).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    constexpr bool operator==(const Cell&) const = default;
};

struct CursorShape {
    int start = 6;  // scan lines of the PC's text cursor
    int stop = 7;
    constexpr bool operator==(const CursorShape&) const = default;
};

// The text screen of the DOS machine: cells, a cursor and the colours in force for direct
// output. Direct output counts rows and columns from 1, as DOS screens do; cell access counts
// from 0, as the forms toolkit places its controls. Knows nothing of terminals: it records
// which rows changed, and a back end pushes them.
class Screen {
public:
    static constexpr int columns = 80;

    // construction
    explicit Screen(int rows = 25);

    // queries
    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int cols() const { return columns; }
    [[nodiscard]] const Cell& at(int row, int col) const { return cells_[row * columns + col]; }
    [[nodiscard]] int cursorRow() const { return cursorRow_; }  // 1-based
    [[nodiscard]] int cursorCol() const { return cursorCol_; }  // 1-based; 81 when pending
    [[nodiscard]] bool cursorPending() const { return cursorCol_ > columns; }
    [[nodiscard]] bool cursorVisible() const { return cursorVisible_; }
    [[nodiscard]] CursorShape cursorShape() const { return cursorShape_; }
    [[nodiscard]] int foreground() const { return fg_; }
    [[nodiscard]] int background() const { return bg_; }
    struct CursorState {
        int row, col;  // col 81: pending at the end of the row
        bool visible;
        CursorShape shape;
    };
    [[nodiscard]] CursorState cursorState() const {
        return {cursorRow_, cursorCol_, cursorVisible_, cursorShape_};
    }
    void restoreCursor(const CursorState& state);
    // Row r (0-based) as text of the screen code page, and its colours as hex digits fg/bg.
    [[nodiscard]] std::string rowText(int row) const;

    // change tracking for back ends
    [[nodiscard]] bool rowChanged(int row) const { return changed_[row] != 0; }
    [[nodiscard]] bool anyChanged() const { return anyChanged_; }
    [[nodiscard]] bool cursorChanged() const { return cursorChanged_; }
    void clearChanges();
    void markAllChanged();

    // cell access for the forms toolkit (0-based; outside the screen is ignored)
    void set(int row, int col, Cell cell);
    void fill(int row, int col, int height, int width, Cell cell);

    // direct output, as a DOS program writes to the screen (1-based)
    void setRows(int rows);  // 25, 43 or 50; clears the screen
    void color(int fg, int bg);
    void locate(int row, int col);
    void showCursor(bool visible);
    void setCursorShape(int start, int stop);
    // Writes from the cursor in the current colours. A string that ends in column 80 leaves the
    // cursor pending at the end of that row, without scrolling; the next character then goes
    // to column 1 of the following row. With lineEnd the cursor moves to column 1 of the next
    // row afterwards (scrolling up one row when it was on the last row).
    void print(std::string_view bytes, bool lineEnd = false);
    // Fills the screen with blanks in the current colours; the cursor to row 1, column 1.
    void cls();

private:
    int rows_;
    std::vector<Cell> cells_;
    std::vector<std::uint8_t> changed_;
    bool anyChanged_ = true;
    bool cursorChanged_ = true;
    int cursorRow_ = 1, cursorCol_ = 1;
    bool cursorVisible_ = false;
    CursorShape cursorShape_;
    std::uint8_t fg_ = 7, bg_ = 0;
    void newLine();
    void scrollUp();
};

}  // namespace ui
