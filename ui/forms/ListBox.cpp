#include "ui/forms/ListBox.h"

#include <algorithm>

#include "ui/forms/Collation.h"
#include "ui/forms/Window.h"

namespace ui {

ListBox::ListBox(Window& window, std::string name, Rect rect, bool sorted)
    : Control(window, std::move(name), rect), sorted_(sorted) {}

std::string ListBox::Text() const {
    return index_ >= 0 && index_ < ListCount() ? items_[index_] : std::string();
}

void ListBox::AddItem(std::string item) {
    if (!sorted_) {
        items_.push_back(std::move(item));
    } else {
        auto at = std::lower_bound(
            items_.begin(), items_.end(), item,
            [](const std::string& a, const std::string& b) { return collate(a, b) < 0; });
        int pos = static_cast<int>(at - items_.begin());
        items_.insert(at, std::move(item));
        if (index_ >= pos) {
            ++index_;
        }
    }
    invalidate();
}

void ListBox::RemoveItem(int i) {
    if (i < 0 || i >= ListCount()) {
        return;
    }
    items_.erase(items_.begin() + i);
    if (index_ == i) {
        index_ = -1;
    } else if (index_ > i) {
        --index_;
    }
    top_ = std::clamp(top_, 0, std::max(0, ListCount() - pageRows()));
    invalidate();
}

void ListBox::Clear() {
    items_.clear();
    index_ = -1;
    top_ = 0;
    invalidate();
}

void ListBox::setListIndex(int i) {
    if (i < -1 || i >= ListCount()) {
        return;
    }
    index_ = i;
    scrollIntoView();
    invalidate();
    raise(Click);
}

void ListBox::select(int i) {
    if (ListCount() == 0) {
        return;
    }
    i = std::clamp(i, 0, ListCount() - 1);
    if (i != index_) {
        setListIndex(i);
    }
}

void ListBox::scrollIntoView() {
    if (index_ < 0) {
        return;
    }
    if (index_ < top_) {
        top_ = index_;
    } else if (index_ >= top_ + pageRows()) {
        top_ = index_ - pageRows() + 1;
    }
}

void ListBox::resetToDesign() {
    Control::resetToDesign();
    Clear();
}

bool ListBox::handleKey(Key key) {
    int page = std::max(1, pageRows());
    int current = index_ < 0 ? -1 : index_;
    if (key == Key::down) {
        select(current + 1);
    } else if (key == Key::up) {
        select(current < 0 ? 0 : current - 1);
    } else if (key == Key::pgDn) {
        select(current < 0 ? 0 : current + page);
    } else if (key == Key::pgUp) {
        select(current - page);
    } else if (key == Key::home) {
        select(0);
    } else if (key == Key::end) {
        select(ListCount() - 1);
    } else if (!key.isExtended() && key.ch > ' ') {
        // The next line that begins with the letter, after the selected one, round the end.
        std::uint8_t wanted = collationKey(key.ch);
        int n = ListCount();
        for (int step = 1; step <= n; ++step) {
            int i = (current + step + n) % n;
            if (!items_[i].empty() &&
                collationKey(static_cast<std::uint8_t>(items_[i][0])) == wanted) {
                select(i);
                break;
            }
        }
    } else {
        return false;
    }
    return true;
}

void ListBox::handleMouse(const MouseEvent& ev, int row, int col) {
    using K = MouseEvent::Kind;
    if (ev.kind == K::wheelUp || ev.kind == K::wheelDown) {
        int delta = ev.kind == K::wheelUp ? -3 : 3;
        top_ = std::clamp(top_ + delta, 0, std::max(0, ListCount() - pageRows()));
        invalidate();
        return;
    }
    if (scrollBar() && col == rect().width - 1) {
        if (ev.kind == K::press) {
            int last = std::max(0, ListCount() - pageRows());
            if (row == 0) {
                top_ = std::max(0, top_ - 1);
            } else if (row == pageRows() - 1) {
                top_ = std::min(last, top_ + 1);
            } else {
                top_ = last * (row - 1) / std::max(1, pageRows() - 3);
                top_ = std::clamp(top_, 0, last);
            }
            invalidate();
        }
        return;
    }
    int i = top_ + row;
    if (i >= ListCount()) {
        return;
    }
    if (ev.kind == K::press) {
        select(i);
    } else if (ev.kind == K::doubleClick && i == index_) {
        raise(DblClick);
    }
}

void ListBox::paint(Canvas& canvas, const ScreenSettings& look) const {
    int width = canvas.width() - (scrollBar() ? 1 : 0);
    for (int r = 0; r < canvas.height(); ++r) {
        int i = top_ + r;
        int fg = foreColor(), bg = backColor();
        if (i == index_) {
            std::swap(fg, bg);
        }
        canvas.fill({r, 0, 1, width}, U' ', fg, bg);
        if (i < ListCount()) {
            std::string_view line = items_[i];
            canvas.text(r, 0, line.substr(0, std::min<std::size_t>(line.size(), width)), fg, bg);
        }
    }
    if (scrollBar()) {
        paintScrollBar(canvas, look);
    }
}

void ListBox::paintScrollBar(Canvas& canvas, const ScreenSettings& look) const {
    int col = canvas.width() - 1;
    int fg = look[Setting::scrollbarFg], bg = look[Setting::scrollbarBg];
    int rows = canvas.height();
    canvas.put(0, col, glyph::arrowUp, fg, bg);
    canvas.put(rows - 1, col, glyph::arrowDown, fg, bg);
    for (int r = 1; r < rows - 1; ++r) {
        canvas.put(r, col, glyph::lightShade, fg, bg);
    }
    int track = rows - 2;
    int last = std::max(1, ListCount() - pageRows());
    if (track > 0) {
        int thumb = 1 + (track - 1) * top_ / last;
        canvas.put(thumb, col, glyph::block, fg, bg);
    }
}

}  // namespace ui
