#include "ui/forms/CommandButton.h"

#include <algorithm>

#include "ui/forms/Window.h"

namespace ui {

CommandButton::CommandButton(Window& window, std::string name, Rect rect, std::string caption)
    : Control(window, std::move(name), rect) {
    setCaption(std::move(caption));
}

void CommandButton::paint(Canvas& canvas, const ScreenSettings& look) const {
    bool threeD = look.on(Setting::threeD) && canvas.height() >= 2 && canvas.width() >= 3;
    int faceWidth = threeD ? canvas.width() - 1 : canvas.width();
    int faceHeight = threeD ? canvas.height() - 1 : canvas.height();
    int under = window().backColor();
    if (threeD) {
        canvas.fill(U' ', 0, under);
        for (int r = 0; r < faceHeight; ++r) {
            canvas.put(r, faceWidth, r == 0 ? glyph::lowerHalf : glyph::block, 0, under);
        }
        for (int c = 1; c <= faceWidth; ++c) {
            canvas.put(faceHeight, c, glyph::upperHalf, 0, under);
        }
    }
    int fg = enabled() ? foreColor() : look[Setting::disabledFg];
    canvas.fill({0, 0, faceHeight, faceWidth}, U' ', fg, backColor());
    std::string shown = shownCaption(caption());
    int len = std::min(static_cast<int>(shown.size()), faceWidth);
    int row = (faceHeight - 1) / 2;
    int col = (faceWidth - len) / 2;
    canvas.text(row, col, std::string_view(shown).substr(0, len), fg, backColor());
    if (int at = accessKeyPosition(caption()); enabled() && at >= 0 && at < len) {
        canvas.text(row, col + at, std::string_view(shown).substr(at, 1),
                    look[Setting::accessKeyFg], backColor());
    }
    if (hasFocus() && window().visible()) {
        int mark = look[Setting::commandButtonFg];
        canvas.put(row, std::max(0, col - 1), glyph::pointerRight, mark, backColor());
        canvas.put(row, std::min(faceWidth - 1, col + len), glyph::pointerLeft, mark, backColor());
    }
}

bool CommandButton::handleKey(Key key) {
    if (key == Key::enter || key == Key::space) {
        raise(Click);
        return true;
    }
    return false;
}

void CommandButton::handleMouse(const MouseEvent& ev, int, int) {
    if (ev.kind == MouseEvent::Kind::click || ev.kind == MouseEvent::Kind::doubleClick) {
        raise(Click);
    }
}

void CommandButton::activate() {
    window().setFocus(*this);
    raise(Click);
}

}  // namespace ui
