#pragma once

#include "ui/forms/Control.h"

namespace ui {

// A push button. Enter or Space clicks the focused button; its access key clicks it from
// anywhere in the window. With the three-dimensional look it stands on a shadow.
class CommandButton : public Control {
public:
    CommandButton(Window& window, std::string name, Rect rect, std::string caption);

    [[nodiscard]] bool focusable() const override { return true; }
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void activate() override;
};

}  // namespace ui
