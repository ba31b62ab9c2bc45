#pragma once

#include "ui/forms/Control.h"

namespace ui {

// A caption on a single border around controls that stand in it (Control::setContainer): they
// are placed relative to the inside of the border, clipped to it, and hidden or disabled with
// the frame. The frame takes no focus; its access key moves the focus to the first control
// after it in tab order that Tab would stop at.
class Frame : public Control {
public:
    Frame(Window& window, std::string name, Rect rect, std::string caption);

    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    [[nodiscard]] Rect interior() const override;
};

}  // namespace ui
