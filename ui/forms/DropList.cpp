/*
 * Shows the chosen line in a one-row field and, while open, a page of lines below or above it.
 * Opening starts page_ from the current choice; keys and mouse then move the mark in page_, and
 * only choose() hands a line on to chosen(). The closed field gets its input through handleKey()
 * and handleMouse(), the open list through keyWhileOpen() and mouseWhileOpen(), where true means
 * the event is used up and false lets it go on. The list's place is computed anew from the field
 * and the screen whenever it is needed.
 */
#include "ui/forms/DropList.h"

#include <algorithm>
#include <utility>

#include "ui/forms/Application.h"
#include "ui/forms/ScrollBar.h"
#include "ui/forms/Window.h"

namespace ui {

namespace {
bool isOpeningKey(Key key) {
    return key == Key::f4 || key == Key::altDown || key == Key::altUp;
}
}  // namespace

DropList::DropList(Window& window, std::string name, Rect rect, Rules rules)
    : ListView(window, std::move(name), rect), rules_(rules), dropped_(*this) {}

Rect DropList::listRect() const {
    const Rect field = screenRect();
    const int screenRows = window().app().screen().rows();
    const int frame = rules_.framed ? 2 : 0;
    // An empty list still gets one blank row, and a frame adds its two border rows.
    const int height = std::max(1, std::min(ListCount(), mostLines)) + frame;
    // With 25 screen rows and the field on row 20, 4 rows are free below and 20 above, so a list
    // 10 high takes rows 10 to 19.
    const int below = screenRows - (field.row + 1);
    const int above = field.row;
    if (height <= below) {
        return {field.row + 1, field.col, height, field.width};
    }
    if (height <= above) {
        return {field.row - height, field.col, height, field.width};
    }
    // Neither side has the room: the larger one, and the list scrolls.
    return below >= above ? Rect{field.row + 1, field.col, below, field.width}
                          : Rect{0, field.col, above, field.width};
}

Rect DropList::linesRect() const {
    const Rect box = listRect();
    const int frame = rules_.framed ? 1 : 0;
    return {box.row + frame, box.col + frame, box.height - 2 * frame, box.width - 2 * frame};
}

void DropList::open() {
    if (isOpen()) {
        return;
    }
    page_ = {ListCount(), std::max(1, linesRect().height),
             ListCount() == 0 ? -1 : std::max(0, ListIndex()), 0};
    page_.scrollToIndex();
    dropped_.open();
}

void DropList::choose(int line) {
    // Closed before the choice is passed on, so whatever handler chosen() sets off finds the list
    // already shut.
    close();
    chosen(line);
}

void DropList::resetToDesign() {
    close();
    ListView::resetToDesign();
}

bool DropList::handleKey(Key key) {
    if (isOpeningKey(key)) {
        open();
        return true;
    }
    return ListView::handleKey(key);
}

bool DropList::keyWhileOpen(Key key) {
    const bool choosing = key == Key::enter || (isOpeningKey(key) && rules_.openingKeysChoose);
    if (choosing && page_.index >= 0) {
        choose(page_.index);
        return true;
    }
    // Reached by a choosing key when no line is marked, and by an opening key where the rules do
    // not let it choose: both just close the list.
    if (choosing || key == Key::esc || isOpeningKey(key)) {
        close();
        return true;
    }
    // A list key counts as used even when it leads to no line, so it cannot fall through and close
    // the list.
    if (isListKey(key)) {
        if (std::optional<int> line = lineForKey(key, page_)) {
            page_.index = *line;
            page_.scrollToIndex();
            invalidate();
        }
        return true;
    }
    if (rules_.otherKeysClose || key == Key::tab || key == Key::shiftTab) {
        close();
        return false;  // the window takes it: Tab moves on, Alt with a letter, ...
    }
    return true;
}

void DropList::handleMouse(const MouseEvent& ev, int row, int col) {
    if (ev.kind == MouseEvent::Kind::press) {
        // Kept in screen coordinates, as mouseWhileOpen() compares it with events that arrive in
        // those.
        const Rect field = screenRect();
        pressRow_ = field.row + row;
        pressCol_ = field.col + col;
        open();
    }
}

bool DropList::mouseWhileOpen(const MouseEvent& ev) {
    using K = MouseEvent::Kind;
    if (!listRect().contains(ev.row, ev.col)) {
        if (ev.kind != K::press) {
            return true;  // the rest of the click that opened the list
        }
        close();
        // A press on the field only closes the list; one elsewhere goes on to what it hits.
        return screenRect().contains(ev.row, ev.col);
    }
    const Rect inner = linesRect();
    const int row = ev.row - inner.row, col = ev.col - inner.col;
    const int top = page_.top;
    (void)page_.mouse(ev, row, col, inner.width);  // the wheel and the scroll bar move the page
    if (page_.top != top) {
        invalidate();
    }
    const bool onBar = scrollBarNeeded(page_) && col == inner.width - 1;
    // Looked up after page_.mouse(), so a scroll just made is taken into account. The scroll bar's
    // column belongs to no line.
    const int line = inner.contains(ev.row, ev.col) && !onBar ? page_.lineAt(row) : -1;
    if (line < 0) {
        return true;
    }
    // Pressing on the field, dragging to a line and releasing there chooses it in one movement. A
    // release on the very cell that was pressed chooses nothing; the click event does that.
    const bool moved = ev.row != pressRow_ || ev.col != pressCol_;
    if (ev.kind == K::press) {
        pressRow_ = ev.row;
        pressCol_ = ev.col;
        page_.index = line;
        invalidate();
    } else if (ev.kind == K::click || ev.kind == K::doubleClick ||
               (ev.kind == K::release && moved)) {
        choose(line);
    }
    return true;
}

void DropList::paint(Canvas& canvas, const ScreenSettings& look) const {
    const bool focused = hasFocus() && window().visible();
    // The last column is kept for the arrow.
    const int width = std::max(0, canvas.width() - 1);
    Canvas field = canvas.sub({0, 0, 1, width});
    paintItem(field, ListIndex(), focused, look);
    canvas.put(0, width, glyph::arrowDown, look[Setting::scrollbarFg], look[Setting::scrollbarBg]);
}

void DropList::paintOpen(Screen& screen, const ScreenSettings& look) const {
    const Rect box = listRect();
    // Drawn on the screen itself and not on the control's canvas, since the list reaches beyond
    // the field.
    Canvas list(screen, box);
    if (rules_.framed) {
        list.fill(U' ', foreColor(), backColor());
        list.frame({0, 0, box.height, box.width}, foreColor(), backColor());
    }
    const Rect inner = linesRect();
    Canvas lines = list.sub({inner.row - box.row, inner.col - box.col, inner.height, inner.width});
    paintPage(lines, page_, look);
    if (rules_.framed && look.on(Setting::windowShadow)) {
        // Above the field the shadow stops short of it.
        const Rect field = screenRect();
        // A list on rows 10 to 19 would cast its lower shadow on row 20, the field; a canvas that
        // ends at the field's row clips it off.
        const int rows = box.row < field.row ? field.row : screen.rows();
        Canvas(screen, {0, 0, rows, screen.cols()}).shadow(box);
    }
}

}  // namespace ui
