#include "ui/forms/ListPage.h"

namespace ui {

int ListPage::lineAt(int row) const {
    int i = top + row;
    return row >= 0 && i < count ? i : -1;
}

std::optional<int> ListPage::lineForMove(Key key) const {
    if (count == 0 || !isMove(key)) {
        return std::nullopt;
    }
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

void ListPage::scrollToIndex() {
    if (index < 0) {
        return;
    }
    if (index < top) {
        top = index;
    } else if (index >= top + rows) {
        top = index - rows + 1;
    }
}

}  // namespace ui
