/*
 * Keeps a list box's lines and its selection in step as lines come and go. An unsorted list
 * appends; a sorted one inserts by collation and compares the new line with a cached copy of the
 * selected text to learn whether the selection moves down.
 */
#include "ui/forms/ListBox.h"

#include "codepage/Collation.h"

namespace ui {

ListBox::ListBox(Window& window, std::string name, Rect rect, bool sorted)
    : ListView(window, std::move(name), rect), sorted_(sorted) {}

void ListBox::AddItem(std::string item) {
    if (!sorted_) {
        lines_.append(item);
        invalidate();
        return;
    }
    int selected = ListIndex();
    if (selected < 0) {
        selectedAt_ = -1;  // the lines move under it: look it up again when one is selected
    } else if (selectedAt_ != selected) {
        // Copied before the insertion, because a view into the lines holds only until the next
        // change.
        selectedText_ = lines_.at(selected);
        selectedAt_ = selected;
    }
    lines_.insertSorted(item, collate);
    if (selected >= 0 && collate(item, selectedText_) <= 0) {
        lineInsertedAtOrBeforeSelection();
        selectedAt_ = selected + 1;
    }
    invalidate();
}

void ListBox::RemoveItem(int i) {
    if (i < 0 || i >= ListCount()) {
        return;
    }
    lines_.erase(i);
    // Comes after the erase, since it limits the top line by the new count.
    lineRemoved(i);
    selectedAt_ = -1;
    invalidate();
}

void ListBox::Clear() {
    lines_.clear();
    linesCleared();
    selectedAt_ = -1;
    invalidate();
}

void ListBox::resetToDesign() {
    Control::resetToDesign();
    Clear();
}

}  // namespace ui
