/*
 * Draws a list's scroll bar and turns a press on it into a new top line.
 */
#include "ui/forms/ScrollBar.h"

#include <algorithm>

namespace ui {

void paintScrollBar(Canvas& canvas, int col, const ListPage& page, const ScreenSettings& look) {
    int fg = look[Setting::scrollbarFg], bg = look[Setting::scrollbarBg];
    int rows = canvas.height();
    canvas.put(0, col, glyph::arrowUp, fg, bg);
    canvas.put(rows - 1, col, glyph::arrowDown, fg, bg);
    for (int r = 1; r < rows - 1; ++r) {
        canvas.put(r, col, glyph::lightShade, fg, bg);
    }
    int track = rows - 2;
    if (track > 0) {
        // With 10 rows, top 10 and lastTop 20, the thumb is at 1 + 7 * 10 / 20 = 4.
        int thumb = 1 + (track - 1) * page.top / std::max(1, page.lastTop());
        canvas.put(thumb, col, glyph::block, fg, bg);
    }
}

int topAfterScrollBarPress(const ListPage& page, int row) {
    if (row == 0) {
        return std::max(0, page.top - 1);
    }
    if (row == page.rows - 1) {
        return std::min(page.lastTop(), page.top + 1);
    }
    // The thumb formula reversed: with 10 rows, row 1 gives 0 and row 8 gives lastTop. The max
    // avoids dividing by zero in a short bar.
    int top = page.lastTop() * (row - 1) / std::max(1, page.rows - 3);
    return std::clamp(top, 0, page.lastTop());
}

}  // namespace ui
