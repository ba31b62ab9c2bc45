#pragma once

#include "ui/forms/Control.h"
#include "ui/forms/Window.h"

namespace ui {

enum class Alignment { left, right, centre };

// A caption on the window; it takes no focus. Its access key moves the focus to the control
// after it in tab order.
class Label : public Control {
public:
    Label(Window& window, std::string name, Rect rect, std::string caption = {});

    void setAlignment(Alignment a) { alignment_ = a; }
    void setBorder(Border b) { border_ = b; }

    void paint(Canvas& canvas, const ScreenSettings& look) const override;

private:
    Alignment alignment_ = Alignment::left;
    Border border_ = Border::none;
};

}  // namespace ui
