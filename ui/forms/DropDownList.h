#pragma once

#include <string>
#include <string_view>

#include "ui/forms/DropList.h"
#include "ui/forms/LineList.h"

namespace ui {

// A drop-down list of lines of its own, unsorted. Its open list stands in a frame on the window
// shadow; Enter, F4, Alt+Down or Alt+Up chooses the marked line, and a key it does not use
// (Tab, Alt with a letter) closes it and goes on to the window. Choosing sets ListIndex, which
// raises Click, also when the line was already chosen. The focused field shows its text in
// reversed colours.
class DropDownList : public DropList {
public:
    // construction
    DropDownList(Window& window, std::string name, Rect rect);

    // operations
    void AddItem(std::string_view item);
    void RemoveItem(int i);
    void Clear();

    // Control
    void resetToDesign() override;

protected:
    [[nodiscard]] int itemCount() const override { return items_.size(); }
    [[nodiscard]] std::string_view itemText(int i) const override { return items_.at(i); }
    void chosen(int line) override { setListIndex(line); }

private:
    LineList items_;
};

}  // namespace ui
