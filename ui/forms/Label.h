#pragma once

#include "ui/forms/Control.h"
#include "ui/forms/Window.h"

namespace ui {

enum class Alignment { left, right, centre };

// A caption on the window; it takes no focus. Its access key moves the focus to the control
// after it in tab order. A caption with line breaks (CR LF, LF or CR) shows a line a row. A
// disabled label shows its caption in the Disabled Items colour.
class Label : public Control {
public:
    Label(Window& window, std::string name, Rect rect, std::string caption = {});

    void setAlignment(Alignment a) { alignment_ = a; }
    void setBorder(Border b) { border_ = b; }
    // Without mnemonics a '&' is shown as it stands and marks no access key, and the caption
    // is shown as a text that may hold host names (a path in a message box), each as its
    // characters.
    void setUseMnemonic(bool use) { useMnemonic_ = use; }

    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleShortcut(Key key) override;

private:
    Alignment alignment_ = Alignment::left;
    Border border_ = Border::none;
    bool useMnemonic_ = true;
    void paintLine(Canvas& canvas, Rect at, std::string_view line,
                   const ScreenSettings& look) const;
};

}  // namespace ui
