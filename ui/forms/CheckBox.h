#pragma once

#include "ui/forms/Control.h"

namespace ui {

// A box that is ticked or not, "[X] Caption" or "[ ] Caption". Its Value is 1 when ticked and
// 0 when not; setting it to another value raises Click, whether the program or the user sets it.
// Space toggles the focused box, a click toggles it, and its access key (Alt+letter) takes the
// focus and toggles it. The focused box shows its caption in reversed colours.
class CheckBox : public Control {
public:
    CheckBox(Window& window, std::string name, Rect rect, std::string caption);

    // queries
    [[nodiscard]] int Value() const { return value_; }

    // operations
    // Any value but 0 ticks the box.
    void setValue(int value);

    // Control
    [[nodiscard]] bool focusable() const override { return true; }
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void activate() override;
    void keepAsDesign() override;
    void resetToDesign() override;

private:
    int value_ = 0;
    int design_ = 0;
    void toggle() { setValue(value_ == 0 ? 1 : 0); }
};

}  // namespace ui
