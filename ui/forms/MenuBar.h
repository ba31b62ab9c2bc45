#pragma once

#include <deque>
#include <functional>
#include <string>

#include "ui/forms/Canvas.h"
#include "ui/forms/ScreenSettings.h"
#include "ui/input/Key.h"

namespace ui {

class Window;

struct MenuItem {
    std::string name;
    std::string caption;  // '&' marks the access key
    std::function<void()> Click;
};

// Menus and items are held in deques, so the references addMenu and addItem return stay
// valid while more are added.
struct Menu {
    std::string name;
    std::string title;
    std::deque<MenuItem> items;
};

// The menu bar of a window, on the first row of its client area. F10 or Alt+letter opens it,
// arrows move through titles and items, Enter or an item's letter chooses, Esc closes; the
// mouse opens a title and chooses an item. A chosen item closes the menu before its Click runs.
class MenuBar {
public:
    // construction
    explicit MenuBar(Window& window);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;
    Menu& addMenu(std::string name, std::string title);
    MenuItem& addItem(Menu& menu, std::string name, std::string caption);

    // queries
    [[nodiscard]] bool isActive() const { return title_ >= 0; }
    [[nodiscard]] bool isDropped() const { return dropped_; }
    [[nodiscard]] int activeTitle() const { return title_; }
    [[nodiscard]] int selectedItem() const { return item_; }
    [[nodiscard]] const std::deque<Menu>& menus() const { return menus_; }
    [[nodiscard]] int titleColumn(int menu) const;             // relative to the client area
    [[nodiscard]] Rect dropRect(int menu, Rect client) const;  // absolute

    // operations
    void open(int menu, bool drop);
    void close();
    bool handleKey(Key key);
    bool handleMouse(const MouseEvent& ev);
    void paint(Screen& screen, Rect client, const ScreenSettings& look, bool active) const;

private:
    Window& window_;
    std::deque<Menu> menus_;
    int title_ = -1;
    int item_ = 0;
    bool dropped_ = false;
    void choose(int menu, int item);
    [[nodiscard]] int menuWithLetter(char letter) const;
};

}  // namespace ui
