/*
 * Holds the text screen as one row-by-row array of cells and records which rows and whether the
 * cursor changed. Direct output goes through put(), which picks the cells by character class,
 * moves the cursor and writes with set(); the forms toolkit calls set() and fill() itself.
 * setPart() and split() keep the two halves of a wide character together, while scrolling and
 * resizing write whole rows and mark everything changed.
 */
#include "ui/screen/Screen.h"

#include <algorithm>

#include "codepage/CodePage852.h"
#include "codepage/Utf8.h"
#include "ui/screen/CharClass.h"

namespace ui {

Screen::Screen(int rows)
    : rows_(rows), cells_(static_cast<std::size_t>(rows * columns)), changed_(rows, 1) {}

void appendCellText(std::string& out, const Cell& cell) {
    if (cell.part == CellPart::wideRight) {
        return;
    }
    utf8::append(out, cell.ch);
    if (cell.mark != 0) {
        utf8::append(out, cell.mark);
    }
}

std::string Screen::rowText(int row) const {
    std::string text;
    for (int c = 0; c < columns; ++c) {
        const Cell& cell = at(row, c);
        appendCellText(text, cell);
    }
    return text;
}

void Screen::clearChanges() {
    std::fill(changed_.begin(), changed_.end(), 0);
    anyChanged_ = false;
    cursorChanged_ = false;
}

void Screen::markAllChanged() {
    std::fill(changed_.begin(), changed_.end(), 1);
    anyChanged_ = true;
    cursorChanged_ = true;
}

void Screen::set(int row, int col, const Cell& cell) {
    if (row < 0 || row >= rows_ || col < 0 || col >= columns) {
        return;
    }
    Cell& target = cells_[row * columns + col];
    // With no wide half in either cell a plain compare and copy is enough. An equal cell leaves
    // the row unmarked, so repainting the same content gives a back end nothing to push.
    if (cell.part == CellPart::whole && target.part == CellPart::whole) {
        if (!(target == cell)) {
            target = cell;
            changed_[row] = 1;
            anyChanged_ = true;
        }
        return;
    }
    setPart(row, col, cell);
}

void Screen::setPart(int row, int col, Cell cell) {
    // A right half stands only beside its left half; a wide character needs two columns.
    if (cell.part == CellPart::wideRight ||
        (cell.part == CellPart::wideLeft && col == columns - 1)) {
        cell = Cell{U' ', cell.fg, cell.bg};
    }
    Cell& target = cells_[row * columns + col];
    if (target == cell) {
        return;  // a left half that is unchanged still has its right half
    }
    // Must run before the write, as it reads the old part. It also frees column col + 1 from an
    // old wide character here; otherwise the split() below would find its right half and blank the
    // new left half.
    split(row, col);
    target = cell;
    if (cell.part == CellPart::wideLeft) {
        // The column to the right may hold the left half of another wide character, whose right
        // half in col + 2 would be left alone.
        split(row, col + 1);
        cells_[row * columns + col + 1] = Cell{U' ', cell.fg, cell.bg, CellPart::wideRight};
    }
    changed_[row] = 1;
    anyChanged_ = true;
}

// The other half becomes a blank in its own colours. The cell itself keeps its character, since
// the caller overwrites it next. No column check is needed: setPart() puts no left half in the
// last column.
void Screen::split(int row, int col) {
    Cell& cell = cells_[row * columns + col];
    if (cell.part == CellPart::wideLeft) {
        Cell& right = cells_[row * columns + col + 1];
        right = Cell{U' ', right.fg, right.bg};
    } else if (cell.part == CellPart::wideRight) {
        Cell& left = cells_[row * columns + col - 1];
        left = Cell{U' ', left.fg, left.bg};
    }
    cell.part = CellPart::whole;
}

void Screen::fill(int row, int col, int height, int width, Cell cell) {
    for (int r = row; r < row + height; ++r) {
        for (int c = col; c < col + width; ++c) {
            set(r, c, cell);
        }
    }
}

void Screen::setRows(int rows) {
    // Set before locate(), which clamps to rows_; rows must be at least 1 for that clamp to be
    // valid.
    rows_ = rows;
    cells_.assign(static_cast<std::size_t>(rows * columns), Cell{U' ', fg_, bg_});
    changed_.assign(rows, 1);
    anyChanged_ = true;
    locate(1, 1);
}

void Screen::color(int fg, int bg) {
    // Colours wrap round instead of being clamped: 16 becomes 0 and 23 becomes 7.
    fg_ = static_cast<std::uint8_t>(fg & 15);
    bg_ = static_cast<std::uint8_t>(bg & 15);
}

void Screen::locate(int row, int col) {
    cursorRow_ = std::clamp(row, 1, rows_);
    cursorCol_ = std::clamp(col, 1, columns);
    cursorChanged_ = true;
}

void Screen::restoreCursor(const CursorState& state) {
    cursorRow_ = std::clamp(state.row, 1, rows_);
    // One column more than locate() allows, so that a saved pending cursor (column 81) comes back
    // pending.
    cursorCol_ = std::clamp(state.col, 1, columns + 1);
    cursorVisible_ = state.visible;
    cursorShape_ = state.shape;
    cursorChanged_ = true;
}

void Screen::showCursor(bool visible) {
    if (cursorVisible_ != visible) {
        cursorVisible_ = visible;
        cursorChanged_ = true;
    }
}

void Screen::setCursorShape(int start, int stop) {
    CursorShape shape{start, stop};
    if (!(cursorShape_ == shape)) {
        cursorShape_ = shape;
        cursorChanged_ = true;
    }
}

void Screen::scrollUp() {
    // Whole rows move, so wide halves stay paired and set() is not needed.
    std::move(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), Cell{U' ', fg_, bg_});
    markAllChanged();
}

void Screen::newLine() {
    cursorCol_ = 1;
    if (cursorRow_ == rows_) {
        scrollUp();
    } else {
        ++cursorRow_;
    }
}

void Screen::put(char32_t ch) {
    // Printable ASCII, most of what is ever written, needs no look-up.
    const CharClass kind = ch >= 0x20 && ch < 0x7F ? CharClass::narrow : classify(ch);
    if (kind == CharClass::combining) {
        join(ch);  // also over the last column while the cursor is pending
        return;
    }
    // The wrap waits until a character needs the room: 80 narrow characters from column 1 leave
    // column 81, and the next one starts the new row.
    if (cursorPending()) {
        newLine();
    }
    switch (kind) {
        case CharClass::wide:
            // Too wide for the last column: a blank stays there and the character goes on to the
            // next row, as a terminal wraps it.
            if (cursorCol_ == columns) {
                set(cursorRow_ - 1, cursorCol_ - 1, Cell{U' ', fg_, bg_});
                // Column 81 makes the cursor pending, so the repeated put() starts a new row and
                // finds room in column 1.
                ++cursorCol_;
                put(ch);
                return;
            }
            set(cursorRow_ - 1, cursorCol_ - 1, Cell{ch, fg_, bg_, CellPart::wideLeft});
            // From column 79 this gives 81, the pending state.
            cursorCol_ += 2;
            return;
        default:
            set(cursorRow_ - 1, cursorCol_ - 1,
                Cell{kind == CharClass::unprintable ? shownAs(ch) : ch, fg_, bg_});
            ++cursorCol_;
    }
}

void Screen::join(char32_t mark) {
    int row = cursorRow_ - 1;
    int col = cursorCol_ - 2;  // the cell before the cursor
    if (col < 0) {
        set(row, 0, Cell{U' ', fg_, bg_, CellPart::whole, mark});
        ++cursorCol_;
        return;
    }
    // After a wide character in columns 1 and 2 the cursor is at 3 and col is 1, the right half;
    // the mark belongs to the left half, which holds the character.
    if (at(row, col).part == CellPart::wideRight) {
        --col;
    }
    // Works on a copy so that set() sees a difference and marks the row; the cell keeps its own
    // colours.
    Cell cell = at(row, col);
    if (cell.mark == 0) {
        cell.mark = mark;
        set(row, col, cell);
    }
}

void Screen::print(std::string_view bytes, bool lineEnd) {
    for (char ch : bytes) {
        put(cp852::toUnicode(static_cast<std::uint8_t>(ch)));
    }
    if (lineEnd) {
        // A pending cursor moves down just once here, so a full 80-column line leaves no empty row
        // after it.
        newLine();
    }
    // put() and newLine() do not report cursor moves themselves, so it is done once for the whole
    // string.
    cursorChanged_ = true;
}

void Screen::printUnicode(std::u32string_view text, bool lineEnd) {
    for (char32_t ch : text) {
        put(ch);
    }
    if (lineEnd) {
        newLine();
    }
    cursorChanged_ = true;
}

void Screen::cls() {
    fill(0, 0, rows_, columns, Cell{U' ', fg_, bg_});
    locate(1, 1);
}

}  // namespace ui
