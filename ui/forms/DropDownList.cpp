#include "ui/forms/DropDownList.h"

#include <algorithm>
#include <stdexcept>

#include "ui/forms/Application.h"
#include "ui/forms/ScrollBar.h"
#include "ui/forms/Window.h"

namespace ui {

namespace {
bool opensOrChooses(Key key) {
    return key == Key::f4 || key == Key::altDown || key == Key::altUp;
}
}  // namespace

DropDownList::DropDownList(Window& window, std::string name, Rect rect)
    : Control(window, std::move(name), rect), dropped_(*this) {}

std::string DropDownList::List(int i) const {
    if (i < 0 || i >= ListCount()) {
        throw std::out_of_range("no line " + std::to_string(i) + " in " + name());
    }
    return std::string(items_.at(i));
}

std::string DropDownList::Text() const {
    return index_ >= 0 && index_ < ListCount() ? std::string(items_.at(index_)) : std::string();
}

Rect DropDownList::listRect() const {
    Rect field = screenRect();
    int screenRows = window().app().screen().rows();
    int height = std::max(1, std::min(ListCount(), mostLines)) + 2;
    int below = screenRows - (field.row + 1);
    int above = field.row;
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

void DropDownList::AddItem(std::string item) {
    items_.append(item);
    page_.count = ListCount();
    invalidate();
}

void DropDownList::RemoveItem(int i) {
    if (i < 0 || i >= ListCount()) {
        return;
    }
    items_.erase(i);
    if (index_ == i) {
        index_ = -1;
    } else if (index_ > i) {
        --index_;
    }
    close();
    invalidate();
}

void DropDownList::Clear() {
    items_.clear();
    index_ = -1;
    close();
    invalidate();
}

void DropDownList::setListIndex(int i) {
    if (i < -1 || i >= ListCount()) {
        return;
    }
    index_ = i;
    if (isOpen()) {
        page_.index = i;
        page_.scrollToIndex();
    }
    invalidate();
    raise(Click);
}

void DropDownList::open() {
    if (isOpen()) {
        return;
    }
    page_ = {ListCount(), std::max(1, listRect().height - 2), std::max(0, index_), 0};
    if (ListCount() == 0) {
        page_.index = -1;
    }
    page_.scrollToIndex();
    dropped_.open();
}

void DropDownList::close() {
    dropped_.close();
}

void DropDownList::choose(int line) {
    close();
    setListIndex(line);
}

std::optional<int> DropDownList::lineForKey(Key key, int from, int rows) const {
    ListPage page{ListCount(), rows, from, 0};
    if (ListPage::isMove(key)) {
        return page.lineForMove(key);
    }
    if (key.isExtended() || key.ch <= ' ') {
        return std::nullopt;
    }
    return page.nextMatching([&](int i) { return beginsWithLetter(items_.at(i), key.ch); });
}

bool DropDownList::handleKey(Key key) {
    if (opensOrChooses(key)) {
        open();
        return true;
    }
    if (std::optional<int> line = lineForKey(key, index_, mostLines)) {
        if (*line != index_) {
            setListIndex(*line);
        }
        return true;
    }
    // A letter no line begins with is still the list's own.
    return !key.isExtended() && key.ch > ' ';
}

bool DropDownList::keyWhileOpen(Key key) {
    if (key == Key::esc) {
        close();
        return true;
    }
    if (key == Key::enter || opensOrChooses(key)) {
        if (page_.index >= 0) {
            choose(page_.index);
        } else {
            close();
        }
        return true;
    }
    if (std::optional<int> line = lineForKey(key, page_.index, page_.rows)) {
        page_.index = *line;
        page_.scrollToIndex();
        invalidate();
        return true;
    }
    if (!key.isExtended() && key.ch > ' ') {
        return true;
    }
    // Tab, Alt with a letter and the like: the list closes and the window takes the key.
    close();
    return false;
}

void DropDownList::handleMouse(const MouseEvent& ev, int row, int col) {
    if (ev.kind == MouseEvent::Kind::press) {
        Rect field = screenRect();
        pressRow_ = field.row + row;
        pressCol_ = field.col + col;
        open();
    }
}

bool DropDownList::mouseWhileOpen(const MouseEvent& ev) {
    using K = MouseEvent::Kind;
    Rect box = listRect();
    if (!box.contains(ev.row, ev.col)) {
        if (ev.kind != K::press) {
            return true;  // the rest of the click that opened the list
        }
        close();
        // A press on the field only closes the list; one elsewhere goes on to what it hits.
        return screenRect().contains(ev.row, ev.col);
    }
    Rect inner{box.row + 1, box.col + 1, box.height - 2, box.width - 2};
    int row = ev.row - inner.row, col = ev.col - inner.col;
    int top = page_.top;
    (void)page_.mouse(ev, row, col, inner.width);  // the wheel and the scroll bar move the page
    if (page_.top != top) {
        invalidate();
    }
    bool onBar = scrollBarNeeded(page_) && col == inner.width - 1;
    int line = inner.contains(ev.row, ev.col) && !onBar ? page_.lineAt(row) : -1;
    if (line < 0) {
        return true;
    }
    bool moved = ev.row != pressRow_ || ev.col != pressCol_;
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

void DropDownList::paint(Canvas& canvas, const ScreenSettings& look) const {
    int fg = usable() ? foreColor() : look[Setting::disabledFg];
    int bg = backColor();
    bool focused = hasFocus() && window().visible();
    int textFg = focused ? bg : fg, textBg = focused ? fg : bg;
    int width = std::max(0, canvas.width() - 1);
    canvas.fill({0, 0, 1, width}, U' ', textFg, textBg);
    std::string text = Text();
    canvas.text(0, 0, std::string_view(text).substr(0, std::min<std::size_t>(text.size(), width)),
                textFg, textBg);
    canvas.put(0, width, glyph::arrowDown, look[Setting::scrollbarFg], look[Setting::scrollbarBg]);
}

void DropDownList::paintList(Screen& screen, const ScreenSettings& look) const {
    Rect box = listRect();
    int fg = foreColor(), bg = backColor();
    Canvas list(screen, box);
    list.fill(U' ', fg, bg);
    list.frame({0, 0, box.height, box.width}, fg, bg);
    Canvas inner = list.sub({1, 1, box.height - 2, box.width - 2});
    bool bar = scrollBarNeeded(page_);
    int width = inner.width() - (bar ? 1 : 0);
    for (int r = 0; r < inner.height(); ++r) {
        int i = page_.lineAt(r);
        if (i < 0) {
            continue;
        }
        bool marked = i == page_.index;
        std::string_view line = items_.at(i);
        inner.fill({r, 0, 1, width}, U' ', marked ? bg : fg, marked ? fg : bg);
        inner.text(r, 0, line.substr(0, std::min<std::size_t>(line.size(), width)),
                   marked ? bg : fg, marked ? fg : bg);
    }
    if (bar) {
        paintScrollBar(inner, inner.width() - 1, page_, look);
    }
    if (look.on(Setting::windowShadow)) {
        // Above the field the shadow stops short of it.
        Rect field = screenRect();
        int rows = box.row < field.row ? field.row : screen.rows();
        Canvas(screen, {0, 0, rows, screen.cols()}).shadow(box);
    }
}

void DropDownList::resetToDesign() {
    Control::resetToDesign();
    Clear();
}

}  // namespace ui
