/*
 * Links the list arithmetic of ListPage to a control that has a selection, events and painting.
 * Keys and mouse actions work on a temporary page built from the current state, and the outcome is
 * written back through setListIndex or setTopIndex. Derived lists supply the lines and report
 * removals, so that selection and top line stay within the list.
 */
#include "ui/forms/ListView.h"

#include <algorithm>
#include <stdexcept>

#include "codepage/CodePage852.h"
#include "ui/forms/ScrollBar.h"

namespace ui {

ListView::ListView(Window& window, std::string name, Rect rect)
    : Control(window, std::move(name), rect) {}

ListPage ListView::page() const {
    return {itemCount(), pageRows(), index_, top_};
}

std::string ListView::List(int i) const {
    if (i < 0 || i >= itemCount()) {
        throw std::out_of_range("no line " + std::to_string(i) + " in " + name());
    }
    return std::string(itemText(i));
}

std::string ListView::Text() const {
    return index_ >= 0 && index_ < itemCount() ? std::string(itemText(index_)) : std::string();
}

// Accepts -1 to clear the selection and ignores other indexes outside the list. Click is raised
// even when the index is unchanged; select is the variant that stays silent then.
void ListView::setListIndex(int i) {
    if (i < -1 || i >= itemCount()) {
        return;
    }
    index_ = i;
    ListPage p = page();
    p.scrollToIndex();
    top_ = p.top;
    invalidate();
    // Last, so that a handler sees the new selection and top line.
    raise(Click);
}

void ListView::setTopIndex(int top) {
    top_ = std::clamp(top, 0, page().lastTop());
    invalidate();
}

void ListView::select(int i) {
    if (i != index_) {
        setListIndex(i);
    }
}

void ListView::lineRemoved(int i) {
    if (index_ == i) {
        index_ = -1;
    } else if (index_ > i) {
        --index_;
    }
    top_ = std::clamp(top_, 0, page().lastTop());
}

void ListView::linesCleared() {
    index_ = -1;
    top_ = 0;
}

bool ListView::isListKey(Key key) {
    return ListPage::isMove(key) || (!key.isExtended() && key.ch > ' ');
}

std::optional<int> ListView::lineForKey(Key key, const ListPage& p) const {
    if (ListPage::isMove(key)) {
        return p.lineForMove(key);
    }
    if (!isListKey(key)) {
        return std::nullopt;
    }
    // The next line that begins with the letter, after the selected one, round the end.
    return p.nextMatching([&](int i) { return beginsWithLetter(itemText(i), key.ch); });
}

bool ListView::handleKey(Key key) {
    if (!isListKey(key)) {
        return false;
    }
    // A letter that matches no line changes nothing, yet the key still counts as used.
    if (std::optional<int> line = lineForKey(key, page())) {
        select(*line);
    }
    return true;
}

void ListView::handleMouse(const MouseEvent& ev, int row, int col) {
    ListPage p = page();
    ListPage::Pointed pointed = p.mouse(ev, row, col, rect().width);
    // The page is a copy, so a scroll by wheel or bar takes effect only once it is stored here.
    if (p.top != top_) {
        setTopIndex(p.top);
    }
    // A double click counts only on the line already selected; elsewhere it neither selects nor
    // raises anything.
    if (pointed.kind == ListPage::Pointed::Kind::press) {
        select(pointed.line);
    } else if (pointed.kind == ListPage::Pointed::Kind::doubleClick && pointed.line == index_) {
        raise(DblClick);
    }
}

void ListView::paintItem(Canvas& row, int i, bool selected, const ScreenSettings& look) const {
    int fg = usable() ? foreColor() : look[Setting::disabledFg], bg = backColor();
    if (selected) {
        std::swap(fg, bg);
    }
    // Fills the row before the test for a line, so rows below the last line are cleared too.
    row.fill(U' ', fg, bg);
    if (i < 0) {
        return;
    }
    std::string_view line = itemText(i);
    if (lineKeepsHostBytes(i)) {
        (void)row.characters(0, 0, cp852::hostCharacters(line), fg, bg);
    } else {
        row.text(0, 0, line.substr(0, std::min<std::size_t>(line.size(), row.width())), fg, bg);
    }
}

void ListView::paintPage(Canvas& canvas, const ListPage& p, const ScreenSettings& look) const {
    bool bar = scrollBarNeeded(p);
    int width = canvas.width() - (bar ? 1 : 0);
    for (int r = 0; r < canvas.height(); ++r) {
        int i = p.lineAt(r);
        Canvas row = canvas.sub({r, 0, 1, width});
        // Rows below the last line give -1, which is also the index when nothing is selected;
        // without the first test they would be painted as selected.
        paintItem(row, i, i >= 0 && i == p.index, look);
    }
    if (bar) {
        paintScrollBar(canvas, canvas.width() - 1, p, look);
    }
}

void ListView::paint(Canvas& canvas, const ScreenSettings& look) const {
    paintPage(canvas, page(), look);
}

}  // namespace ui
