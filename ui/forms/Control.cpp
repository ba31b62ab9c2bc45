/*
 * Parses '&' marks in captions and gives controls their common state and default reactions. A
 * control registers with its window on construction and leaves it on destruction, so the window
 * must outlive it. Setters write the live properties and ask the application for a repaint, while
 * a second copy holds the design state for a later reset. Visibility, enabling and position are
 * worked out on demand by walking up the chain of containers.
 */
#include "ui/forms/Control.h"

#include <algorithm>
#include <cctype>

#include "ui/forms/Application.h"
#include "ui/forms/Frame.h"
#include "ui/forms/Window.h"

namespace ui {

char accessKeyOf(std::string_view caption) {
    // Stops one short of the end, so a lone '&' as the last character marks no key. A doubled '&'
    // is skipped as a pair: "A&&B&c" gives 'C'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] == '&') {
                ++i;
                continue;
            }
            return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
        }
    }
    return 0;
}

int accessKeyPosition(std::string_view caption) {
    int shown = 0;
    // Counts characters as displayed, so an "&&" pair advances the count by one: "A&&B&c" shows as
    // "A&Bc" and gives 3.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i, ++shown) {
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') {
                return shown;
            }
            ++i;
        }
    }
    return -1;
}

std::string shownCaption(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        out += caption[i];
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

Control::Control(Window& window, std::string name, Rect rect)
    : window_(window), name_(std::move(name)) {
    props_.rect = rect;
    props_.foreColor = window.foreColor();
    props_.backColor = window.backColor();
    // Gives a reset something valid to return to even if keepAsDesign is never called.
    design_ = props_;
    window_.addControl(*this);
}

Control::~Control() {
    window_.removeControl(*this);
}

bool Control::shown() const {
    return visible() && (container_ == nullptr || container_->shown());
}

bool Control::usable() const {
    return enabled() && (container_ == nullptr || container_->usable());
}

Rect Control::areaInClient() const {
    Rect r = rect();
    // Each level adds the container's own place and the offset of its interior. A control at row
    // 1, column 2 in a frame at 3, 4 whose interior starts at 1, 1 lands at row 5, column 7. The
    // size stays the control's own and is not clipped here.
    for (const Control* c = container_; c != nullptr; c = c->container_) {
        Rect inside = c->interior();
        r.row += c->rect().row + inside.row;
        r.col += c->rect().col + inside.col;
    }
    return r;
}

Rect Control::screenRect() const {
    Rect client = window_.clientRect();
    Rect r = areaInClient();
    return {client.row + r.row, client.col + r.col, r.height, r.width};
}

bool Control::hasFocus() const {
    return window_.activeControl() == this;
}

void Control::invalidate() const {
    window_.app().invalidate();
}

void Control::setCaption(std::string caption) {
    if (props_.caption != caption) {
        props_.caption = std::move(caption);
        invalidate();
    }
}

void Control::setColors(int fore, int back) {
    if (props_.foreColor != fore || props_.backColor != back) {
        props_.foreColor = fore;
        props_.backColor = back;
        invalidate();
    }
}

void Control::setVisible(bool visible) {
    if (props_.visible != visible) {
        props_.visible = visible;
        invalidate();
    }
}

void Control::setEnabled(bool enabled) {
    if (props_.enabled != enabled) {
        props_.enabled = enabled;
        invalidate();
    }
}

void Control::setRect(Rect rect) {
    props_.rect = rect;
    invalidate();
}

void Control::keepAsDesign() {
    design_ = props_;
}

bool Control::handleKey(Key) {
    return false;
}

bool Control::handlePaste(const Paste&) {
    return false;
}

void Control::handleMouse(const MouseEvent& ev, int, int) {
    if (ev.kind == MouseEvent::Kind::click) {
        raise(Click);
    } else if (ev.kind == MouseEvent::Kind::doubleClick) {
        raise(DblClick);
    }
}

bool Control::handleShortcut(Key key) {
    char letter = key.altLetter();
    // A caption without an access key also yields 0, so without the first test a key that carries
    // no Alt letter would activate such a control.
    if (letter == 0 || letter != accessKey()) {
        return false;
    }
    activate();
    return true;
}

void Control::activate() {
    window_.focusAfter(*this);
}

void Control::resetToDesign() {
    // Tab index, array index and container lie outside the properties, so they survive the reset.
    props_ = design_;
    invalidate();
}

}  // namespace ui
