#include "ui/forms/Label.h"

#include <algorithm>

namespace ui {

Label::Label(Window& window, std::string name, Rect rect, std::string caption)
    : Control(window, std::move(name), rect) {
    setCaption(std::move(caption));
}

void Label::paint(Canvas& canvas, const ScreenSettings& look) const {
    canvas.fill(U' ', foreColor(), backColor());
    Rect text{0, 0, canvas.height(), canvas.width()};
    if (border_ == Border::single) {
        canvas.frame(text, foreColor(), backColor());
        text = {text.height / 2, 1, 1, std::max(0, text.width - 2)};
    }
    std::string shown = shownCaption(caption());
    int len = std::min(static_cast<int>(shown.size()), text.width);
    int col = text.col;
    if (alignment_ == Alignment::centre) {
        col += (text.width - len) / 2;
    } else if (alignment_ == Alignment::right) {
        col += text.width - len;
    }
    canvas.text(text.row, col, std::string_view(shown).substr(0, len), foreColor(), backColor());
    if (int at = accessKeyPosition(caption()); at >= 0 && at < len) {
        canvas.text(text.row, col + at, std::string_view(shown).substr(at, 1),
                    look[Setting::accessKeyFg], backColor());
    }
}

}  // namespace ui
