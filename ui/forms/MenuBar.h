#pragma once

#include <deque>
#include <functional>
#include <string>

#include "ui/forms/Control.h"
#include "ui/forms/Popup.h"

namespace ui {

struct MenuItem {
    std::string name;
    std::string caption;  // '&' marks the access key
    std::function<void()> Click;
    bool enabled = true;  // a disabled item shows in the Disabled Items colour, and is not chosen
};

// Menus and items are held in deques, so the references addMenu and addItem return stay
// valid while more are added.
struct Menu {
    std::string name;
    std::string title;
    std::deque<MenuItem> items;
};

// The menu bar of a window, a control on the first row of its client area (make it before the
// other controls, so its titles win over their access keys). F10 or Alt+letter opens it, arrows
// move through titles and items, Enter or an item's letter chooses, Esc closes; the mouse opens a
// title and chooses an item. While it is open it sits in the application's popup slot: its
// drop-down stands over every window, on a shadow where windows have one, and it takes every key
// and mouse action. A chosen item closes the menu before its Click runs.
//
// The bar and its drop-downs are drawn in the Menus colours, the lit title and item in the Menu
// Selected Items colours, the items' access keys in the AccessKey colour.
class MenuBar : public Control {
public:
    // construction
    explicit MenuBar(Window& window);
    Menu& addMenu(std::string name, std::string title);
    MenuItem& addItem(Menu& menu, std::string name, std::string caption);

    // queries
    [[nodiscard]] bool isActive() const { return title_ >= 0; }
    [[nodiscard]] bool isDropped() const { return dropped_; }
    [[nodiscard]] int activeTitle() const { return title_; }
    [[nodiscard]] int selectedItem() const { return item_; }
    [[nodiscard]] const std::deque<Menu>& menus() const { return menus_; }
    [[nodiscard]] int titleColumn(int menu) const;  // relative to the client area
    [[nodiscard]] Rect dropRect(int menu) const;    // absolute

    // operations
    void open(int menu, bool drop);
    void close();

    // Control
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleShortcut(Key key) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void resetToDesign() override;

private:
    // The open menu in the popup slot: the drop-down, and every key and mouse action.
    class DropDown : public Popup {
    public:
        explicit DropDown(MenuBar& bar);
        void paint(Screen& screen, const ScreenSettings& look) const override;
        bool handleKey(Key key) override;
        bool handleMouse(const MouseEvent& ev) override;
        void closed() override;

    private:
        MenuBar& bar_;
    };

    std::deque<Menu> menus_;
    int title_ = -1;
    int item_ = 0;
    bool dropped_ = false;
    DropDown dropDown_;

    void choose(int menu, int item);
    [[nodiscard]] int menuWithLetter(char letter) const;
    [[nodiscard]] int titleAt(int col) const;  // the menu whose title holds the column, or -1
    void keyWhileOpen(Key key);
    void mouseWhileOpen(const MouseEvent& ev);
    void paintDropDown(Screen& screen, const ScreenSettings& look) const;
};

}  // namespace ui
