#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms/Canvas.h"
#include "ui/forms/Control.h"
#include "ui/forms/ScreenSettings.h"
#include "ui/input/Key.h"

namespace ui {

class Application;
class CommandButton;
class Timer;

enum class Border { none, single };

// A window of the forms toolkit. Its controls are members of the subclass that designs it;
// they register here. Unloading runs Unload (which may cancel), hides the window and returns
// every control to its design state, but never frees the object: a handler may unload its own
// window and go on running.
class Window {
public:
    // construction
    Window(Application& app, std::string name, Rect rect, Border border, std::string caption);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // queries
    [[nodiscard]] Application& app() const { return app_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const Rect& rect() const { return rect_; }
    [[nodiscard]] Rect clientRect() const;  // absolute
    [[nodiscard]] Border border() const { return border_; }
    [[nodiscard]] const std::string& caption() const { return caption_; }
    [[nodiscard]] int foreColor() const { return fg_; }
    [[nodiscard]] int backColor() const { return bg_; }
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] bool visible() const { return visible_; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    [[nodiscard]] Control* activeControl() const { return focused_; }
    // A control by its name, without regard to case; nullptr when there is none.
    [[nodiscard]] Control* find(std::string_view controlName) const;
    [[nodiscard]] const std::vector<Control*>& controls() const { return controls_; }
    // Changes whenever the window is unloaded: a dispatch that sees it change stops.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }

    // lifecycle
    void load();  // runs Form_Load when not loaded yet
    // Loads first when needed and brings the window to the front. When no control has the
    // focus yet (the first show after a load), the first in tab order takes it and GotFocus.
    void show();
    void hide();
    bool unload();  // false when Form_Unload cancelled
    void setEnabled(bool enabled);

    // properties
    void setColors(int fore, int back);
    void setRect(Rect rect);
    void setCaption(std::string caption);
    void setDefaultButton(CommandButton* button) { defaultButton_ = button; }
    // The subclass calls this at the end of its constructor: what the controls and timers hold
    // now is their design state, to which unloading returns them.
    void designDone();

    // focus
    void setFocus(Control& control);
    void focusNext(bool backwards);
    // The focusable controls in tab order (tab stops only when tabStopsOnly).
    [[nodiscard]] std::vector<Control*> tabOrder(bool tabStopsOnly) const;

    // Ctrl+Z stops the program here as a job of the shell (where the shell has job control);
    // a window that lets it says so.
    void setSuspendable(bool suspendable) { suspendable_ = suspendable; }
    [[nodiscard]] bool suspendable() const { return suspendable_; }

    // events for the subclass
    virtual void Form_Load() {}
    // Each time the window comes to be shown, after Load when it loads.
    virtual void Form_Activate() {}
    virtual void Form_Unload(bool& cancel) { (void)cancel; }
    // A key that no control, no access key and no default button used; true when the window
    // uses it (F1 for help, say).
    virtual bool keyLeftOver(Key key) {
        (void)key;
        return false;
    }

    // toolkit side
    void addControl(Control& control);
    void removeControl(Control& control);
    void addTimer(Timer& timer);
    void removeTimer(Timer& timer);
    [[nodiscard]] const std::vector<Timer*>& timers() const { return timers_; }
    void paint(Screen& screen, const ScreenSettings& look, bool active) const;
    // true when the key was used.
    bool dispatchKey(Key key);
    // A paste goes to the focused control alone; true when it takes text.
    bool dispatchPaste(const Paste& paste);
    void dispatchMouse(const MouseEvent& ev);
    // The control after this one in tab order takes the focus (a label's access key).
    void focusAfter(const Control& control);
    // The focus goes back to a control that had it before a modal run, without events.
    void returnFocus(Control& control);

private:
    Application& app_;
    std::string name_;
    Rect rect_;
    Border border_;
    std::string caption_;
    int fg_ = 0, bg_ = 7;
    bool loaded_ = false, visible_ = false, enabled_ = true;
    bool suspendable_ = false;
    Control* focused_ = nullptr;
    CommandButton* defaultButton_ = nullptr;
    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    std::uint64_t generation_ = 0;
    [[nodiscard]] bool stillHere(std::uint64_t generation) const {
        return generation == generation_ && visible_ && enabled_;
    }
    [[nodiscard]] Control* controlAt(int row, int col) const;  // relative to the client area
    void paintFrame(Canvas& canvas, const ScreenSettings& look, bool active) const;
};

}  // namespace ui
