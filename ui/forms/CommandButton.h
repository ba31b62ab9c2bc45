#pragma once

#include "ui/forms/Control.h"

namespace ui {

// A push button. Enter or Space clicks the focused button; its access key clicks it from
// anywhere in the window. With the three-dimensional look it stands on a shadow, a column to its
// right where the face still holds the caption beside it, and a row below.
//
// Its face has the button's BackColor; its text, the caption and the focus marks, is drawn in
// the Command Button colour of the screen settings (setting 4), as every button of every window
// and message box shares it: the button's own ForeColor is not used. A disabled button shows its
// caption in the Disabled Items colour.
//
// No mark or shadow ever covers a character of the caption. The focused button shows ► and ◄
// in the free cells either side of its caption; where the face has no free cell for them, the
// caption stands in reversed colours instead (the face's colour on the Command Button colour).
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
