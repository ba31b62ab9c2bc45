#pragma once

#include <string>
#include <vector>

#include "ui/forms/Control.h"

namespace ui {

// A list of lines with at most one selected. Kept sorted by the collation when the design says
// so: a new line equal to an existing one goes before it. Adding lines only marks the window
// for repainting, so filling a long list costs no repaint per line.
class ListBox : public Control {
public:
    ListBox(Window& window, std::string name, Rect rect, bool sorted = false);

    // queries
    [[nodiscard]] int ListCount() const { return static_cast<int>(items_.size()); }
    [[nodiscard]] int ListIndex() const { return index_; }
    [[nodiscard]] const std::string& List(int i) const { return items_.at(i); }
    // The selected line, or "" when none is selected.
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] int TopIndex() const { return top_; }
    [[nodiscard]] bool sorted() const { return sorted_; }

    // operations
    void AddItem(std::string item);
    void RemoveItem(int i);
    void Clear();
    // -1 selects nothing. Raises Click, as a selection by the user does.
    void setListIndex(int i);
    void reserve(std::size_t n) { items_.reserve(n); }

    // Control
    [[nodiscard]] bool focusable() const override { return true; }
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void resetToDesign() override;

private:
    bool sorted_;
    std::vector<std::string> items_;
    int index_ = -1;
    int top_ = 0;
    [[nodiscard]] int pageRows() const { return rect().height; }
    [[nodiscard]] bool scrollBar() const { return ListCount() > pageRows(); }
    void select(int i);  // by the user: scrolls to it and raises Click when it changes
    void scrollIntoView();
    void paintScrollBar(Canvas& canvas, const ScreenSettings& look) const;
};

}  // namespace ui
