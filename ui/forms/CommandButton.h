#pragma once

#include "ui/forms/Control.h"

namespace ui {

// A push button. Enter or Space clicks the focused button; its access key clicks it from
// anywhere in the window. With the three-dimensional look it stands on a shadow, a column to its
// right where the face still holds the caption beside it, and a row below.
//
// No mark or shadow ever covers a character of the caption. The focused button shows ► and ◄
// in the free cells either side of its caption; where the face has no free cell for them, the
// caption itself takes the colour of the marks (Command Button foreground) instead.
class CommandButton : public Control {
public:
    CommandButton(Window& window, std::string name, Rect rect, std::string caption);

    [[nodiscard]] bool focusable() const override { return true; }
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void activate() override;

private:
    void paintShadow(Canvas& canvas, Rect face) const;
};

}  // namespace ui
