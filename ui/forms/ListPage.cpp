/*
 * Does the arithmetic of a scrolling list without knowing its text: which line a row shows, where
 * a key leads, what a mouse action means. Key moves are only proposed to the caller, whereas the
 * wheel and scroll bar change the top line directly.
 */
#include "ui/forms/ListPage.h"

#include "codepage/Collation.h"
#include "ui/forms/ScrollBar.h"

namespace ui {

int ListPage::lineAt(int row) const {
    int i = top + row;
    return row >= 0 && i < count ? i : -1;
}

std::optional<int> ListPage::lineForMove(Key key) const {
    if (count == 0 || !isMove(key)) {
        return std::nullopt;
    }
    // At least one line, so that PgUp and PgDn still move on a page without rows.
    int page = std::max(1, rows);
    int target;
    if (key == Key::down) {
        target = index + 1;
    } else if (key == Key::up) {
        target = index < 0 ? 0 : index - 1;
    } else if (key == Key::pgDn) {
        target = index < 0 ? 0 : index + page;
    } else if (key == Key::pgUp) {
        target = index - page;
    } else if (key == Key::home) {
        target = 0;
    } else {
        target = count - 1;  // End
    }
    return std::clamp(target, 0, count - 1);
}

ListPage::Pointed ListPage::mouse(const MouseEvent& ev, int row, int col, int width) {
    using K = MouseEvent::Kind;
    if (ev.kind == K::wheelUp || ev.kind == K::wheelDown) {
        scrollBy(ev.kind == K::wheelUp ? -3 : 3);
        return {};
    }
    // The bar's column is tested before the lines, so a press there never selects one.
    if (scrollBarNeeded(*this) && col == width - 1) {
        if (ev.kind == K::press) {
            top = topAfterScrollBarPress(*this, row);
        }
        return {};
    }
    int line = lineAt(row);
    if (line < 0) {
        return {};
    }
    if (ev.kind == K::press) {
        return {Pointed::Kind::press, line};
    }
    if (ev.kind == K::doubleClick) {
        return {Pointed::Kind::doubleClick, line};
    }
    return {};
}

bool beginsWithLetter(std::string_view line, std::uint8_t letter) {
    return !line.empty() &&
           collationKey(static_cast<std::uint8_t>(line[0])) == collationKey(letter);
}

void ListPage::scrollToIndex() {
    if (index < 0) {
        return;
    }
    if (index < top) {
        top = index;
    } else if (index >= top + rows) {
        // Makes the selected line the last on the page: with 5 rows and index 12 the top becomes
        // 8, showing 8 to 12.
        top = index - rows + 1;
    }
}

}  // namespace ui
