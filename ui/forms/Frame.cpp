/*
 * Draws a single border with the caption set into its top edge, and reports the area inside that
 * border for the controls that stand in it.
 */
#include "ui/forms/Frame.h"

#include <algorithm>
#include <string>

namespace ui {

Frame::Frame(Window& window, std::string name, Rect rect, std::string caption)
    : Control(window, std::move(name), rect) {
    setCaption(std::move(caption));
}

Rect Frame::interior() const {
    // A frame under two rows or columns gives a size of zero, not a negative one.
    return {1, 1, std::max(0, rect().height - 2), std::max(0, rect().width - 2)};
}

void Frame::paint(Canvas& canvas, const ScreenSettings& look) const {
    int fg = usable() ? foreColor() : look[Setting::disabledFg];
    canvas.fill(U' ', foreColor(), backColor());
    canvas.frame({0, 0, canvas.height(), canvas.width()}, foreColor(), backColor());
    if (caption().empty()) {
        return;
    }
    // " Caption " from the second column, on the top edge.
    std::string shown = " " + shownCaption(caption()) + " ";
    // The spaces count towards the cut, which keeps both corners: a frame 10 wide shows at most 8
    // characters.
    int len = std::min(static_cast<int>(shown.size()), std::max(0, canvas.width() - 2));
    canvas.text(0, 1, std::string_view(shown).substr(0, len), fg, backColor());
    // The leading space shifts the letter by one, so position 0 of the caption is painted in
    // column 2. A letter that was cut off is not painted.
    if (int at = accessKeyPosition(caption()); usable() && at >= 0 && at + 1 < len) {
        canvas.text(0, 2 + at, std::string_view(shown).substr(at + 1, 1),
                    look[Setting::accessKeyFg], backColor());
    }
}

}  // namespace ui
