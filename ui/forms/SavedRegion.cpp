/*
 * Copies a rectangle of screen cells and the cursor, and writes them back later. wholeCharacters
 * settles the rectangle first; the constructor and putBack then walk it in the same order, which
 * ties each stored cell to its place.
 */
#include "ui/forms/SavedRegion.h"

#include <algorithm>

namespace ui {

namespace {

// The area within the screen, widened where a wide character stands across its edge.
Rect wholeCharacters(const Screen& screen, Rect area) {
    int top = std::max(0, area.row);
    int bottom = std::min(screen.rows(), area.row + area.height);
    int left = std::max(0, area.col);
    int right = std::min(screen.cols(), area.col + area.width);
    // An area wholly off the screen becomes empty, so nothing is copied and the loop below never
    // reads outside the screen.
    if (top >= bottom || left >= right) {
        return {top, left, 0, 0};
    }
    bool widenLeft = false, widenRight = false;
    // One cut character widens every row: if any row has a right half at column 10, left becomes
    // 9.
    for (int r = top; r < bottom; ++r) {
        widenLeft = widenLeft || screen.at(r, left).part == CellPart::wideRight;
        widenRight = widenRight || screen.at(r, right - 1).part == CellPart::wideLeft;
    }
    left -= widenLeft ? 1 : 0;
    right += widenRight ? 1 : 0;
    return {top, left, bottom - top, right - left};
}

}  // namespace

CellCopy::CellCopy(const Screen& screen, Rect area)
    : area_(wholeCharacters(screen, area)), cursor_(screen.cursorState()) {
    cells_.reserve(static_cast<std::size_t>(area_.height * area_.width));
    for (int r = area_.row; r < area_.row + area_.height; ++r) {
        for (int c = area_.col; c < area_.col + area_.width; ++c) {
            cells_.push_back(screen.at(r, c));
        }
    }
}

void CellCopy::putBack(Screen& screen, bool withCursor) const {
    auto cell = cells_.begin();
    for (int r = area_.row; r < area_.row + area_.height; ++r) {
        // cell advances in the loop header, so it keeps step over skipped cells too.
        for (int c = area_.col; c < area_.col + area_.width; ++c, ++cell) {
            // A right half comes back with its left half.
            if (cell->part != CellPart::wideRight && r < screen.rows()) {
                screen.set(r, c, *cell);
            }
        }
    }
    if (withCursor) {
        screen.restoreCursor(cursor_);
    }
}

}  // namespace ui
