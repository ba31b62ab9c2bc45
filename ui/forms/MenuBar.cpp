/*
 * Draws a window's menu titles and runs the open menu from three fields: title_ (-1 while shut),
 * item_ and dropped_. While it is shut, input comes through handleShortcut and handleMouse, which
 * call open() to take the popup slot. From then on DropDown hands keys and mouse events to
 * keyWhileOpen and mouseWhileOpen. Closing ends in DropDown::closed(), which clears the title and
 * the drop flag. Painting and hit testing share titleColumn and dropRect, so they agree on where
 * things stand.
 */
#include "ui/forms/MenuBar.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "ui/forms/Application.h"
#include "ui/forms/Window.h"

namespace ui {

// The bar is one row high and as wide as the client area is at construction. dropDown_ asks this
// bar for its window while being built, which works because the Control base is complete by then.
MenuBar::MenuBar(Window& window)
    : Control(window, "MenuBar", {0, 0, 1, window.clientRect().width}), dropDown_(*this) {}

Menu& MenuBar::addMenu(std::string name, std::string title) {
    menus_.push_back(Menu{std::move(name), std::move(title), {}});
    return menus_.back();
}

MenuItem& MenuBar::addItem(Menu& menu, std::string name, std::string caption) {
    menu.items.push_back(MenuItem{std::move(name), std::move(caption), {}});
    return menu.items.back();
}

// Column of a title's first letter. Each title takes its shown text plus a blank on either side:
// with "File" and "Edit" the results are 1 and 1 + 4 + 2 = 7.
int MenuBar::titleColumn(int menu) const {
    int col = 1;
    for (int i = 0; i < menu; ++i) {
        col += static_cast<int>(shownCaption(menus_[i].title).size()) + 2;
    }
    return col;
}

int MenuBar::titleAt(int col) const {
    for (int m = 0; m < static_cast<int>(menus_.size()); ++m) {
        // The blanks around a title belong to it: "File" answers for columns 0 to 5 and a
        // following "Edit" for 6 to 11.
        int start = titleColumn(m) - 1;
        int width = static_cast<int>(shownCaption(menus_[m].title).size()) + 2;
        if (col >= start && col < start + width) {
            return m;
        }
    }
    return -1;
}

// The frame adds two rows; an edge and a blank on each side add four columns. Three items, the
// widest of 6 characters, give 5 rows by 10 columns.
Rect MenuBar::dropRect(int menu) const {
    Rect client = window().clientRect();
    int width = 0;
    for (const MenuItem& item : menus_[menu].items) {
        width = std::max(width, static_cast<int>(shownCaption(item.caption).size()));
    }
    return {client.row + 1, client.col + titleColumn(menu) - 1,
            static_cast<int>(menus_[menu].items.size()) + 2, width + 4};
}

int MenuBar::menuWithLetter(char letter) const {
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i) {
        char key = accessKeyOf(menus_[i].title);
        // A title without an access key answers to its first letter. That letter is made upper
        // case and the comparison is exact, so callers pass upper case; the first matching title
        // wins.
        if (key == 0 && !menus_[i].title.empty()) {
            key = static_cast<char>(std::toupper(static_cast<unsigned char>(menus_[i].title[0])));
        }
        if (key == letter) {
            return i;
        }
    }
    return -1;
}

// Also moves an already open menu to another title, with the selection back on the first item.
// menu must be a valid index, since keyWhileOpen and dropRect use title_ unchecked.
void MenuBar::open(int menu, bool drop) {
    title_ = menu;
    item_ = 0;
    dropped_ = drop;
    dropDown_.open();
    invalidate();
}

void MenuBar::close() {
    if (dropDown_.isOpen()) {
        dropDown_.close();  // the slot tells closed()
    } else if (title_ >= 0) {
        // A title is lit but the slot is not held, so nobody else would clear the state.
        dropDown_.closed();
    }
}

// A disabled item returns before close(), so the menu stays open on it.
void MenuBar::choose(int menu, int item) {
    const MenuItem& chosen = menus_[menu].items[item];
    if (!chosen.enabled) {
        return;
    }
    // closed() resets title_, but menu and item are copies, so chosen still refers to the right
    // item.
    close();
    if (chosen.Click) {
        // A handler may unload the window and with it this bar's state: copy first.
        std::function<void()> click = chosen.Click;
        click();
    }
}

void MenuBar::resetToDesign() {
    Control::resetToDesign();
    close();
}

bool MenuBar::handleShortcut(Key key) {
    if (key == Key::f10 && !menus_.empty()) {
        // F10 only lights the first title; an Alt letter also drops its menu.
        open(0, false);
        return true;
    }
    if (char letter = key.altLetter()) {
        if (int m = menuWithLetter(letter); m >= 0) {
            open(m, true);
            return true;
        }
    }
    return false;
}

void MenuBar::handleMouse(const MouseEvent& ev, int, int col) {
    if (ev.kind == MouseEvent::Kind::press) {
        if (int m = titleAt(col); m >= 0) {
            open(m, true);
        }
    }
}

void MenuBar::keyWhileOpen(Key key) {
    int count = static_cast<int>(menus_.size());
    // Relies on title_ being a valid index, which holds because open() sets it before taking the
    // slot.
    int items = static_cast<int>(menus_[title_].items.size());
    if (key == Key::esc || key == Key::f10) {
        close();
    } else if (key == Key::right || key == Key::left) {
        // Adding count - 1 steps left without going negative: with three menus, left from 0 gives
        // (0 + 2) % 3 = 2. dropped_ is passed on, so a lit title moves as a lit title and a
        // dropped menu as a dropped one.
        int m = (title_ + (key == Key::right ? 1 : count - 1)) % count;
        open(m, dropped_);
    } else if (!dropped_ && (key == Key::enter || key == Key::down)) {
        open(title_, true);
    } else if (dropped_ && key == Key::down && items > 0) {
        item_ = (item_ + 1) % items;
        invalidate();
    } else if (dropped_ && key == Key::up && items > 0) {
        item_ = (item_ + items - 1) % items;
        invalidate();
    } else if (dropped_ && key == Key::enter && items > 0) {
        choose(title_, item_);
    } else if (char letter = key.altLetter(); letter != 0 && menuWithLetter(letter) >= 0) {
        open(menuWithLetter(letter), true);
    } else if (!key.isExtended() && std::isalnum(key.ch)) {
        char letter = static_cast<char>(std::toupper(key.ch));
        // With the menu down a plain letter means an item; with only a title lit it means a title.
        // The first item with the letter takes it, even a disabled one.
        if (dropped_) {
            for (int i = 0; i < items; ++i) {
                if (accessKeyOf(menus_[title_].items[i].caption) == letter) {
                    choose(title_, i);
                    return;
                }
            }
        } else if (int m = menuWithLetter(letter); m >= 0) {
            open(m, true);
        }
    }
}

void MenuBar::mouseWhileOpen(const MouseEvent& ev) {
    using K = MouseEvent::Kind;
    if (ev.kind != K::press && ev.kind != K::release) {
        return;
    }
    Rect client = window().clientRect();
    if (ev.row == client.row && ev.kind == K::press) {
        if (int m = titleAt(ev.col - client.col); m >= 0) {
            // Pressing the title of the menu that is already down shuts it.
            if (title_ == m && dropped_) {
                close();
            } else {
                open(m, true);
            }
            return;
        }
    }
    if (dropped_) {
        Rect drop = dropRect(title_);
        // Skips the top edge of the frame: with the box at row 1, a click on row 3 is item 1.
        int i = ev.row - drop.row - 1;
        if (drop.contains(ev.row, ev.col) && i >= 0 &&
            i < static_cast<int>(menus_[title_].items.size())) {
            // A press only selects and the release chooses, so the button can go down on a title
            // and come up on an item.
            if (ev.kind == K::release) {
                choose(title_, i);
            } else {
                item_ = i;
                invalidate();
            }
            return;
        }
    }
    // A press elsewhere, the frame included, shuts the menu. A release does not, or letting go
    // after the press that opened a title would shut it again.
    if (ev.kind == K::press) {
        close();
    }
}

void MenuBar::paint(Canvas& bar, const ScreenSettings& look) const {
    int fg = look[Setting::menuFg], bg = look[Setting::menuBg];
    int selFg = look[Setting::menuSelectedFg], selBg = look[Setting::menuSelectedBg];
    bar.fill(U' ', fg, bg);
    for (int m = 0; m < static_cast<int>(menus_.size()); ++m) {
        bool lit = m == title_;
        // The two blanks match the width that titleColumn and titleAt count.
        std::string shown = " " + shownCaption(menus_[m].title) + " ";
        bar.text(0, titleColumn(m) - 1, shown, lit ? selFg : fg, lit ? selBg : bg);
    }
}

void MenuBar::paintDropDown(Screen& screen, const ScreenSettings& look) const {
    if (!dropped_ || title_ < 0) {
        return;
    }
    int fg = look[Setting::menuFg], bg = look[Setting::menuBg];
    int selFg = look[Setting::menuSelectedFg], selBg = look[Setting::menuSelectedBg];
    int keyFg = look[Setting::accessKeyFg];
    Rect drop = dropRect(title_);
    Canvas box(screen, drop);
    box.fill(U' ', fg, bg);
    box.frame({0, 0, drop.height, drop.width}, fg, bg);
    const std::deque<MenuItem>& items = menus_[title_].items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        bool lit = i == item_;
        int ifg = lit ? selFg : fg, ibg = lit ? selBg : bg;
        if (!items[i].enabled) {
            ifg = look[Setting::disabledFg];
        }
        box.fill({i + 1, 1, 1, drop.width - 2}, U' ', ifg, ibg);
        std::string shown = shownCaption(items[i].caption);
        box.text(i + 1, 2, shown, ifg, ibg);
        // The key colour is left out on the lit item and on disabled ones, which keep a single
        // text colour.
        if (int at = accessKeyPosition(items[i].caption); at >= 0 && !lit && items[i].enabled) {
            box.text(i + 1, 2 + at, std::string_view(shown).substr(at, 1), keyFg, ibg);
        }
    }
    if (look.on(Setting::windowShadow)) {
        // The shadow falls outside the drop-down, so it needs a canvas over the whole screen
        // instead of box.
        Canvas(screen, {0, 0, screen.rows(), screen.cols()}).shadow(drop);
    }
}

MenuBar::DropDown::DropDown(MenuBar& bar) : Popup(bar.window()), bar_(bar) {}

void MenuBar::DropDown::paint(Screen& screen, const ScreenSettings& look) const {
    bar_.paintDropDown(screen, look);
}

bool MenuBar::DropDown::handleKey(Key key) {
    bar_.keyWhileOpen(key);
    return true;  // an open menu takes every key
}

// Taking the event even when nothing was hit keeps the press that shuts the menu from also acting
// on what lies beneath.
bool MenuBar::DropDown::handleMouse(const MouseEvent& ev) {
    bar_.mouseWhileOpen(ev);
    return true;
}

// item_ is left as it was; open() sets it again.
void MenuBar::DropDown::closed() {
    bar_.title_ = -1;
    bar_.dropped_ = false;
    bar_.invalidate();
}

}  // namespace ui
