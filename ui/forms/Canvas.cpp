/*
 * Turns drawing calls in a caller's own coordinates into cells of the shared screen. Each canvas
 * adds its origin to the row and column it is given and tests the result against an absolute clip
 * rectangle, so what falls outside is dropped silently. Text and frames go through put(), which
 * settles the cell for each character; plain fills and shadows write to the screen directly after
 * their own clipping. Nothing is buffered here: later drawing replaces earlier cells, so the order
 * of calls decides what stays on top.
 */
#include "ui/forms/Canvas.h"

#include <algorithm>

#include "codepage/CodePage852.h"
#include "ui/screen/CharClass.h"

namespace ui {

namespace {
// Rectangles that don't meet would give a negative size, so it is held at 0: columns 0 to 9
// against 12 to 15 give left 12, right 10, width 0, and contains() is then false everywhere.
Rect intersect(Rect a, Rect b) {
    int top = std::max(a.row, b.row);
    int left = std::max(a.col, b.col);
    int bottom = std::min(a.row + a.height, b.row + b.height);
    int right = std::min(a.col + a.width, b.col + b.width);
    return {top, left, std::max(0, bottom - top), std::max(0, right - left)};
}
}  // namespace

Canvas::Canvas(Screen& screen, Rect area)
    : Canvas(screen, area.row, area.col, intersect(area, {0, 0, screen.rows(), screen.cols()})) {
    // The delegated constructor stored the clipped rectangle; this restores the full one, so
    // height() and width() give the size asked for even when part of it lies off the screen.
    area_ = area;
}

Canvas::Canvas(Screen& screen, int originRow, int originCol, Rect clip)
    : screen_(screen), area_(clip), clip_(clip), originRow_(originRow), originCol_(originCol) {}

// Clipping against the parent's clip, not its area, means nested canvases can only narrow what may
// be painted.
Canvas Canvas::sub(Rect area) const {
    Rect absolute{originRow_ + area.row, originCol_ + area.col, area.height, area.width};
    Canvas child(screen_, absolute.row, absolute.col, intersect(absolute, clip_));
    child.area_ = {absolute.row, absolute.col, area.height, area.width};
    return child;
}

namespace {
// The cell that shows ch where it has the room it needs.
Cell cellFor(char32_t ch, int fg, int bg, bool roomForWide) {
    // Colours keep their low four bits, so 17 becomes 1.
    Cell cell{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 15)};
    // Printable ASCII takes one cell as it stands, so it skips classification.
    if (ch >= 0x20 && ch < 0x7F) {
        return cell;
    }
    switch (classify(ch)) {
        case CharClass::narrow:
            break;
        case CharClass::wide:
            if (roomForWide) {
                cell.part = CellPart::wideLeft;
            } else {
                cell.ch = U' ';
            }
            break;
        case CharClass::combining:
            cell.ch = U' ';  // a cell of its own has no character to join
            break;
        case CharClass::unprintable:
            cell.ch = shownAs(ch);
            break;
    }
    return cell;
}
}  // namespace

void Canvas::put(int row, int col, char32_t ch, int fg, int bg) {
    int r = originRow_ + row;
    int c = originCol_ + col;
    if (clip_.contains(r, c)) {
        // With a clip ending at column 9, a wide character at column 9 finds column 10 outside and
        // becomes a blank.
        screen_.set(r, c, cellFor(ch, fg, bg, clip_.contains(r, c + 1)));
    }
}

void Canvas::text(int row, int col, std::string_view bytes, int fg, int bg) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        put(row, col + static_cast<int>(i), cp852::toUnicode(static_cast<std::uint8_t>(bytes[i])),
            fg, bg);
    }
}

namespace {
// Combining characters count as 1 because cellFor() gives them a blank cell of their own;
// shownWidth() and characters() share this count and so agree.
int columnsOf(char32_t ch) {
    return classify(ch) == CharClass::wide ? 2 : 1;
}
}  // namespace

int shownWidth(std::string_view text) {
    int width = 0;
    for (char32_t ch : cp852::shownCharacters(text)) {
        width += columnsOf(ch);
    }
    return width;
}

int Canvas::shownText(int row, int col, std::string_view text, int fg, int bg) {
    return characters(row, col, cp852::shownCharacters(text), fg, bg);
}

int Canvas::characters(int row, int col, std::u32string_view text, int fg, int bg) {
    int at = col;
    for (char32_t ch : text) {
        put(row, at, ch, fg, bg);
        at += columnsOf(ch);
    }
    // Clipped characters count too, so the result doesn't depend on what was visible.
    return at - col;
}

void Canvas::fill(Rect area, char32_t ch, int fg, int bg) {
    Rect absolute =
        intersect({originRow_ + area.row, originCol_ + area.col, area.height, area.width}, clip_);
    // A wide character needs put() to check its right half at each position, hence the steps of
    // two columns.
    if (cellWidth(ch) == 2) {
        for (int r = area.row; r < area.row + area.height; ++r) {
            for (int c = area.col; c < area.col + area.width; c += 2) {
                put(r, c, ch, fg, bg);
            }
        }
        return;
    }
    Cell cell = cellFor(ch, fg, bg, false);
    for (int r = absolute.row; r < absolute.row + absolute.height; ++r) {
        for (int c = absolute.col; c < absolute.col + absolute.width; ++c) {
            screen_.set(r, c, cell);
        }
    }
}

void Canvas::frame(Rect a, int fg, int bg) {
    // Below two rows or columns, opposite sides would fall on the same cells, so nothing is drawn.
    if (a.height < 2 || a.width < 2) {
        return;
    }
    int bottom = a.row + a.height - 1;
    int right = a.col + a.width - 1;
    for (int c = a.col + 1; c < right; ++c) {
        put(a.row, c, glyph::horizontal, fg, bg);
        put(bottom, c, glyph::horizontal, fg, bg);
    }
    for (int r = a.row + 1; r < bottom; ++r) {
        put(r, a.col, glyph::vertical, fg, bg);
        put(r, right, glyph::vertical, fg, bg);
    }
    put(a.row, a.col, glyph::topLeft, fg, bg);
    put(a.row, right, glyph::topRight, fg, bg);
    put(bottom, a.col, glyph::bottomLeft, fg, bg);
    put(bottom, right, glyph::bottomRight, fg, bg);
}

void Canvas::shadow(Rect box) {
    auto shade = [this](int row, int col) {
        int r = originRow_ + row;
        int c = originCol_ + col;
        if (clip_.contains(r, c)) {
            // The character is read back from the screen, so whatever lies under the shadow must
            // be painted first.
            Cell cell = screen_.at(r, c);
            cell.fg = 8;
            cell.bg = 0;
            screen_.set(r, c, cell);
        }
    };
    int right = box.col + box.width;
    int bottom = box.row + box.height;
    // For a box at 0,0 of 3 rows by 10 columns, this shades columns 10 and 11 in rows 1 to 3, and
    // the next loop columns 2 to 9 in row 3.
    for (int r = box.row + 1; r <= bottom; ++r) {
        shade(r, right);
        shade(r, right + 1);
    }
    for (int c = box.col + 2; c < right; ++c) {
        shade(bottom, c);
    }
}

}  // namespace ui
