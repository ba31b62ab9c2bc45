/*
 * Paints one row of a list: the list's state picks the colours, the whole width is filled with
 * them, and the text goes on top after the indentation.
 */
#include "ui/dosforms/ListLine.h"

#include <algorithm>
#include <utility>

#include "codepage/CodePage852.h"

#include "ui/forms/Window.h"

namespace ui {

void paintListLine(Canvas& row, const Control& list, std::string_view text, int indent,
                   bool highlighted, const ScreenSettings& look, bool hostBytes) {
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
    if (hostBytes) {
        (void)row.characters(0, indent, cp852::hostCharacters(text), fg, bg);
    } else {
        // An indentation beyond the width would make this negative, which the unsigned min below
        // would take for a huge length.
        const int room = std::max(0, row.width() - indent);
        row.text(0, indent, text.substr(0, std::min<std::size_t>(text.size(), room)), fg, bg);
    }
}

}  // namespace ui
