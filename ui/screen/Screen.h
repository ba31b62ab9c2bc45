#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Which part of a character a cell holds: a whole one, or a half of a wide one (the character
// stands in the left half; the right half holds nothing of its own).
enum class CellPart : std::uint8_t { whole, wideLeft, wideRight };

// One character cell: a Unicode character shown in one column (or the left half of a wide one),
// its colours (0 to 15 each), and a combining mark shown over it. See CharClass.h for how every
// character finds its cells.
struct Cell {
    char32_t ch = U' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    CellPart part = CellPart::whole;
    char32_t mark = 0;  // 0: none
    constexpr bool operator==(const Cell&) const = default;
};

// Appends what a cell shows as UTF-8: its character and its mark; nothing for the right half of
// a wide character, whose left half holds it.
void appendCellText(std::string& out, const Cell& cell);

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
    // Row r (0-based) as UTF-8 text, a wide character once, marks after their characters.
    [[nodiscard]] std::string rowText(int row) const;

    // change tracking for back ends
    [[nodiscard]] bool rowChanged(int row) const { return changed_[row] != 0; }
    [[nodiscard]] bool anyChanged() const { return anyChanged_; }
    [[nodiscard]] bool cursorChanged() const { return cursorChanged_; }
    void clearChanges();
    void markAllChanged();

    // cell access for the forms toolkit (0-based; outside the screen is ignored). A cell with
    // the left half of a wide character also takes the cell to its right (a blank instead in
    // the last column); overwriting either half of a wide character blanks the other half.
    void set(int row, int col, const Cell& cell);
    void fill(int row, int col, int height, int width, Cell cell);

    // direct output, as a DOS program writes to the screen (1-based)
    void setRows(int rows);  // 25, 43 or 50; clears the screen
    void color(int fg, int bg);
    void locate(int row, int col);
    void showCursor(bool visible);
    void setCursorShape(int start, int stop);
    // Writes code page 852 bytes from the cursor in the current colours, each as its character
    // (0 to 31 as the PC's glyphs). A string that ends in column 80 leaves the cursor pending at
    // the end of that row, without scrolling; the next character then goes to column 1 of the
    // following row. With lineEnd the cursor moves to column 1 of the next row afterwards
    // (scrolling up one row when it was on the last row).
    void print(std::string_view bytes, bool lineEnd = false);
    // The same for Unicode text, each character taking its cells as CharClass.h says.
    void printUnicode(std::u32string_view text, bool lineEnd = false);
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
    void put(char32_t ch);  // one character at the cursor, which moves on
    void join(char32_t mark);
    void setPart(int row, int col, Cell cell);  // set() where a wide character takes part
    void split(int row, int col);  // blanks the other half of a wide character at the cell
};

}  // namespace ui
