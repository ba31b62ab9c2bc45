#include "ui/screen/Screen.h"

#include <algorithm>

namespace ui {

Screen::Screen(int rows)
    : rows_(rows), cells_(static_cast<std::size_t>(rows * columns)), changed_(rows, 1) {}

std::string Screen::rowText(int row) const {
    std::string text(columns, ' ');
    for (int c = 0; c < columns; ++c) {
        text[c] = static_cast<char>(at(row, c).ch);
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

void Screen::set(int row, int col, Cell cell) {
    if (row < 0 || row >= rows_ || col < 0 || col >= columns) {
        return;
    }
    Cell& target = cells_[row * columns + col];
    if (target == cell) {
        return;
    }
    target = cell;
    changed_[row] = 1;
    anyChanged_ = true;
}

void Screen::fill(int row, int col, int height, int width, Cell cell) {
    for (int r = row; r < row + height; ++r) {
        for (int c = col; c < col + width; ++c) {
            set(r, c, cell);
        }
    }
}

void Screen::setRows(int rows) {
    rows_ = rows;
    cells_.assign(static_cast<std::size_t>(rows * columns), Cell{' ', fg_, bg_});
    changed_.assign(rows, 1);
    anyChanged_ = true;
    locate(1, 1);
}

void Screen::color(int fg, int bg) {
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
    std::move(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), Cell{' ', fg_, bg_});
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

void Screen::print(std::string_view bytes, bool lineEnd) {
    for (char ch : bytes) {
        if (cursorPending()) {
            newLine();
        }
        set(cursorRow_ - 1, cursorCol_ - 1, Cell{static_cast<std::uint8_t>(ch), fg_, bg_});
        ++cursorCol_;
    }
    if (lineEnd) {
        newLine();
    }
    cursorChanged_ = true;
}

void Screen::cls() {
    fill(0, 0, rows_, columns, Cell{' ', fg_, bg_});
    locate(1, 1);
}

}  // namespace ui
