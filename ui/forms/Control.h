#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/forms/Canvas.h"
#include "ui/forms/ScreenSettings.h"
#include "ui/input/Key.h"
#include "ui/input/KeyCode.h"

namespace ui {

class Frame;
class Window;

// The letter after '&' in a caption, upper case; 0 when there is none.
[[nodiscard]] char accessKeyOf(std::string_view caption);
// Where the access key stands in the caption as shown, or -1.
[[nodiscard]] int accessKeyPosition(std::string_view caption);
// A caption as shown: without its '&'.
[[nodiscard]] std::string shownCaption(std::string_view caption);

// Names of windows and controls compare without regard to case.
[[nodiscard]] bool sameName(std::string_view a, std::string_view b);

// A control of a window. Its properties as the window's design gives them are kept, so that
// unloading the window returns it to that state. A control may stand in a frame: it is then
// placed inside the frame's border, and it shows and takes input only while the frame does.
class Control {
public:
    struct Properties {
        Rect rect;
        std::string caption;
        int foreColor = 0;
        int backColor = 7;
        bool visible = true;
        bool enabled = true;
        bool tabStop = true;
    };

    // construction
    Control(Window& window, std::string name, Rect rect);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // queries
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Window& window() const { return window_; }
    // Where the control stands: relative to the client area, or to the inside of its frame.
    [[nodiscard]] const Rect& rect() const { return props_.rect; }
    [[nodiscard]] const std::string& caption() const { return props_.caption; }
    [[nodiscard]] int foreColor() const { return props_.foreColor; }
    [[nodiscard]] int backColor() const { return props_.backColor; }
    [[nodiscard]] bool visible() const { return props_.visible; }
    [[nodiscard]] bool enabled() const { return props_.enabled; }
    [[nodiscard]] bool tabStop() const { return props_.tabStop; }
    [[nodiscard]] int tabIndex() const { return tabIndex_; }
    // The element's index in its control array; -1 for a control of its own.
    [[nodiscard]] int Index() const { return index_; }
    [[nodiscard]] Frame* container() const { return container_; }
    // Visible and enabled, and so is every frame it stands in.
    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool usable() const;
    // Where the control stands relative to the client area, and on the screen.
    [[nodiscard]] Rect areaInClient() const;
    [[nodiscard]] Rect screenRect() const;
    [[nodiscard]] bool hasFocus() const;
    // Whether the control can take the focus at all (labels and frames cannot).
    [[nodiscard]] virtual bool focusable() const { return false; }
    [[nodiscard]] bool canTakeFocus() const { return focusable() && shown() && usable(); }
    [[nodiscard]] char accessKey() const { return accessKeyOf(props_.caption); }

    // properties
    void setCaption(std::string caption);
    void setColors(int fore, int back);
    void setForeColor(int fore) { setColors(fore, props_.backColor); }
    void setBackColor(int back) { setColors(props_.foreColor, back); }
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void setTabStop(bool tabStop) { props_.tabStop = tabStop; }
    void setTabIndex(int index) { tabIndex_ = index; }
    void setRect(Rect rect);
    // Design: the control stands in a frame (made before it, so it paints over the frame), or is
    // element `index` of a control array.
    void setContainer(Frame& frame) { container_ = &frame; }
    void setIndex(int index) { index_ = index; }
    // Makes the current properties the design state (the window calls it after construction).
    virtual void keepAsDesign();

    // events, assigned by the window that holds the control
    std::function<void()> Click, DblClick, GotFocus, LostFocus, Change;
    std::function<void(int keyCode)> KeyDown;
    std::function<void(int& keyAscii)> KeyPress;

    // toolkit side
    virtual void paint(Canvas& canvas, const ScreenSettings& look) const = 0;
    // The control's own handling of a key the events left to it; true when used.
    virtual bool handleKey(Key key);
    // Text pasted while the control has the focus; true when the control takes text, and then
    // it beeps itself, once, for what it cannot keep.
    virtual bool handlePaste(const Paste& paste);
    // A mouse action at a cell of the control (row and column relative to the control).
    virtual void handleMouse(const MouseEvent& ev, int row, int col);
    // A key the window offers every control before the focused one sees it; true when used.
    // Alt with the control's access key activates it.
    virtual bool handleShortcut(Key key);
    // The access key was pressed (Alt+letter, or the letter for a button): a button clicks.
    virtual void activate();
    // Back to the design state: properties and contents (a list loses its lines).
    virtual void resetToDesign();
    // The area inside the control where the controls it holds stand (a frame: inside its
    // border), relative to the control.
    [[nodiscard]] virtual Rect interior() const { return {0, 0, rect().height, rect().width}; }

protected:
    void invalidate() const;
    // Raises an event if a handler is assigned.
    static void raise(const std::function<void()>& handler) {
        if (handler) {
            handler();
        }
    }

private:
    Window& window_;
    std::string name_;
    Properties props_;
    Properties design_;
    int tabIndex_ = 0;
    int index_ = -1;
    Frame* container_ = nullptr;
};

}  // namespace ui
