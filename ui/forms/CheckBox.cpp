/*
 * Draws a box with its caption and turns Space, clicks and the access key into a change of value.
 * All three end in toggle(), which goes through setValue(), so the repaint and the Click event are
 * settled in one place. Resetting to the design state writes the value directly and so raises no
 * Click.
 */
#include "ui/forms/CheckBox.h"

#include <algorithm>
#include <string>

#include "ui/forms/Window.h"

namespace ui {

namespace {
constexpr int captionColumn = 4;  // after "[X] "
}

CheckBox::CheckBox(Window& window, std::string name, Rect rect, std::string caption)
    : Control(window, std::move(name), rect) {
    setCaption(std::move(caption));
}

void CheckBox::setValue(int value) {
    int ticked = value == 0 ? 0 : 1;
    if (ticked == value_) {
        return;
    }
    // Stored before Click is raised, so a handler reads the new Value(), and one that sets the
    // same value again returns early instead of recursing.
    value_ = ticked;
    invalidate();
    raise(Click);
}

void CheckBox::paint(Canvas& canvas, const ScreenSettings& look) const {
    int fg = usable() ? foreColor() : look[Setting::disabledFg];
    int bg = backColor();
    canvas.fill(U' ', fg, bg);
    canvas.text(0, 0, value_ != 0 ? "[X]" : "[ ]", fg, bg);
    std::string shown = shownCaption(caption());
    // A canvas 10 wide leaves 10 - 4 = 6 cells for the caption; one narrower than 4 gives 0, never
    // a negative length.
    int len = std::clamp(canvas.width() - captionColumn, 0, static_cast<int>(shown.size()));
    bool focused = hasFocus() && window().visible();
    int textFg = focused ? bg : fg, textBg = focused ? fg : bg;
    canvas.text(0, captionColumn, std::string_view(shown).substr(0, len), textFg, textBg);
    if (int at = accessKeyPosition(caption()); usable() && at >= 0 && at < len) {
        canvas.text(0, captionColumn + at, std::string_view(shown).substr(at, 1),
                    look[Setting::accessKeyFg], textBg);
    }
}

bool CheckBox::handleKey(Key key) {
    if (key == Key::space) {
        toggle();
        return true;
    }
    return false;
}

void CheckBox::handleMouse(const MouseEvent& ev, int, int) {
    if (ev.kind == MouseEvent::Kind::click || ev.kind == MouseEvent::Kind::doubleClick) {
        toggle();
    }
}

void CheckBox::activate() {
    window().setFocus(*this);
    // The box toggles only if it holds the focus after the call.
    if (hasFocus()) {
        toggle();
    }
}

void CheckBox::keepAsDesign() {
    Control::keepAsDesign();
    design_ = value_;
}

void CheckBox::resetToDesign() {
    Control::resetToDesign();
    value_ = design_;
}

}  // namespace ui
