#include "ui/dosforms/ListLine.h"

#include <utility>

#include "ui/forms/Window.h"

namespace ui {

void paintListLine(Canvas& row, const Control& list, std::string_view text, int indent,
                   bool highlighted, const ScreenSettings& look) {
    int fg = list.foreColor(), bg = list.backColor();
    if (!list.enabled()) {
        highlighted = false;
    }
    if (highlighted && list.hasFocus() && list.window().visible()) {
        std::swap(fg, bg);
    } else if (highlighted) {
        std::swap(fg, bg);
        fg = look[Setting::disabledFg];
    }
    row.fill(U' ', fg, bg);
    (void)row.shownText(0, indent, text, fg, bg);
}

}  // namespace ui
