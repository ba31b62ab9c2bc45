#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/forms/LineList.h"
#include "ui/forms/ListView.h"

namespace ui {

// A list of lines with at most one selected, on the shared list view. Kept sorted by the
// collation when the design says so: a new line equal to an existing one goes before it, and
// the selection stays on its line. Adding lines only marks the window for repainting, so
// filling a long list costs no repaint per line; the lines are held compactly (LineList).
class ListBox : public ListView {
public:
    ListBox(Window& window, std::string name, Rect rect, bool sorted = false);

    // queries
    [[nodiscard]] bool sorted() const { return sorted_; }

    // operations
    void AddItem(std::string item);
    void RemoveItem(int i);
    void Clear();
    // Lines need no room kept for them: a hint only.
    void reserve(std::size_t lines) { (void)lines; }

    // Control
    void resetToDesign() override;

protected:
    [[nodiscard]] int itemCount() const override { return lines_.size(); }
    [[nodiscard]] std::string_view itemText(int i) const override { return lines_.at(i); }

private:
    bool sorted_;
    LineList lines_;
    // In a sorted list, the selected line, so a new line is placed before or after it without
    // counting lines; valid while selectedAt_ is the selection.
    std::string selectedText_;
    int selectedAt_ = -1;
};

}  // namespace ui
