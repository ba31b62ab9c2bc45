/*
 * Joins a list of its own lines to the inherited drop-down behaviour; removing or clearing lines
 * closes the open list first, so no open page is left pointing at lines that are gone.
 */
#include "ui/forms/DropDownList.h"

namespace ui {

DropDownList::DropDownList(Window& window, std::string name, Rect rect)
    : DropList(window, std::move(name), rect,
               {.framed = true, .openingKeysChoose = true, .otherKeysClose = true}) {}

void DropDownList::AddItem(std::string_view item) {
    items_.append(item);
    invalidate();
}

void DropDownList::RemoveItem(int i) {
    if (i < 0 || i >= ListCount()) {
        return;
    }
    close();
    items_.erase(i);
    lineRemoved(i);
    invalidate();
}

void DropDownList::Clear() {
    close();
    items_.clear();
    linesCleared();
    invalidate();
}

void DropDownList::resetToDesign() {
    DropList::resetToDesign();
    Clear();
}

}  // namespace ui
