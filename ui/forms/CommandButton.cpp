/*
 * Paints a push button in layers and raises Click for Enter, Space, the mouse and the access key.
 * paint() first divides the canvas between face and shadow, lays the shadow down, then fills the
 * face and writes the caption and focus marks on it. The class adds no state of its own: focus,
 * usability and colours are read afresh at each paint.
 */
#include "ui/forms/CommandButton.h"

#include <algorithm>

#include "ui/forms/Window.h"

namespace ui {

CommandButton::CommandButton(Window& window, std::string name, Rect rect, std::string caption)
    : Control(window, std::move(name), rect) {
    setCaption(std::move(caption));
}

void CommandButton::paintShadow(Canvas& canvas, Rect face) const {
    int under = window().backColor();
    // The cells the shadow leaves free, such as the first of the bottom row, must look like bare
    // window.
    canvas.fill(U' ', 0, under);
    if (face.width < canvas.width()) {
        for (int r = 0; r < face.height; ++r) {
            canvas.put(r, face.width, r == 0 ? glyph::lowerHalf : glyph::block, 0, under);
        }
    }
    for (int c = 1; c < canvas.width(); ++c) {
        canvas.put(face.height, c, glyph::upperHalf, 0, under);
    }
}

void CommandButton::paint(Canvas& canvas, const ScreenSettings& look) const {
    std::string shown = shownCaption(caption());
    int captionWidth = static_cast<int>(shown.size());
    bool threeD = look.on(Setting::threeD) && canvas.height() >= 2 && canvas.width() >= 3;
    // The shadow's column only where the face beside it still holds the whole caption.
    bool sideShadow = threeD && canvas.width() - 1 >= captionWidth;
    // On a canvas 12 wide and 2 high, a caption of 10 gets a face of 11 by 1 and both shadows; a
    // caption of 12 keeps the full width and has only the row below.
    Rect face{0, 0, threeD ? canvas.height() - 1 : canvas.height(),
              sideShadow ? canvas.width() - 1 : canvas.width()};
    if (threeD) {
        paintShadow(canvas, face);
    }
    int fg = usable() ? look[Setting::commandButtonFg] : look[Setting::disabledFg];
    int bg = backColor();
    canvas.fill(face, U' ', fg, bg);
    int len = std::min(captionWidth, face.width);
    int row = (face.height - 1) / 2;
    int col = (face.width - len) / 2;
    bool focused = hasFocus() && window().visible();
    // Centring puts an odd spare cell on the right: a caption of 8 on a face of 11 starts at
    // column 1, so the marks take columns 0 and 9.
    bool marks = focused && len + 2 <= face.width;  // then the cells either side are free
    bool reversed = focused && !marks;
    int textFg = reversed ? bg : fg, textBg = reversed ? fg : bg;
    canvas.text(row, col, std::string_view(shown).substr(0, len), textFg, textBg);
    if (int at = accessKeyPosition(caption()); usable() && at >= 0 && at < len) {
        canvas.text(row, col + at, std::string_view(shown).substr(at, 1),
                    look[Setting::accessKeyFg], textBg);
    }
    if (marks) {
        canvas.put(row, col - 1, glyph::pointerRight, fg, bg);
        canvas.put(row, col + len, glyph::pointerLeft, fg, bg);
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

// Clicks whether or not the focus arrived, unlike CheckBox::activate().
void CommandButton::activate() {
    window().setFocus(*this);
    raise(Click);
}

}  // namespace ui
