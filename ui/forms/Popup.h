#pragma once

#include "ui/forms/ScreenSettings.h"
#include "ui/input/Key.h"
#include "ui/screen/Screen.h"

namespace ui {

class Window;

// What stands over the windows for a while: a menu's drop-down, a drop-down list's lines. The
// application holds one at a time, in its popup slot: while it is open it sees the keys and the
// mouse before its window does (the mouse anywhere on the screen), and it is painted after its
// window and every window beside it. Opening another popup closes it; so does hiding its
// window.
class Popup {
public:
    // construction
    explicit Popup(Window& owner) : owner_(owner) {}
    virtual ~Popup();  // leaves the slot
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    // queries
    [[nodiscard]] Window& owner() const { return owner_; }
    [[nodiscard]] bool isOpen() const;

    // operations
    void open();
    void close();

    // toolkit side
    virtual void paint(Screen& screen, const ScreenSettings& look) const = 0;
    // true when used; what the popup leaves goes on to its window.
    virtual bool handleKey(Key key) = 0;
    // A mouse action anywhere on the screen (absolute row and column); true when used.
    virtual bool handleMouse(const MouseEvent& ev) = 0;
    // The slot has let the popup go, whoever closed it.
    virtual void closed() {}

private:
    Window& owner_;
};

}  // namespace ui
