#include "ui/forms/MenuBar.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "ui/forms/Application.h"
#include "ui/forms/Control.h"
#include "ui/forms/Window.h"

namespace ui {

MenuBar::MenuBar(Window& window) : window_(window) {
    window_.setMenuBar(this);
}

MenuBar::~MenuBar() {
    window_.setMenuBar(nullptr);
}

Menu& MenuBar::addMenu(std::string name, std::string title) {
    menus_.push_back(Menu{std::move(name), std::move(title), {}});
    return menus_.back();
}

MenuItem& MenuBar::addItem(Menu& menu, std::string name, std::string caption) {
    menu.items.push_back(MenuItem{std::move(name), std::move(caption), {}});
    return menu.items.back();
}

int MenuBar::titleColumn(int menu) const {
    int col = 1;
    for (int i = 0; i < menu; ++i) {
        col += static_cast<int>(shownCaption(menus_[i].title).size()) + 2;
    }
    return col;
}

Rect MenuBar::dropRect(int menu, Rect client) const {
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
        if (key == 0 && !menus_[i].title.empty()) {
            key = static_cast<char>(std::toupper(static_cast<unsigned char>(menus_[i].title[0])));
        }
        if (key == letter) {
            return i;
        }
    }
    return -1;
}

void MenuBar::open(int menu, bool drop) {
    title_ = menu;
    item_ = 0;
    dropped_ = drop;
    window_.app().invalidate();
}

void MenuBar::close() {
    if (title_ >= 0) {
        title_ = -1;
        dropped_ = false;
        window_.app().invalidate();
    }
}

void MenuBar::choose(int menu, int item) {
    close();
    const MenuItem& chosen = menus_[menu].items[item];
    if (chosen.Click) {
        // A handler may unload the window and with it this bar's state: copy first.
        std::function<void()> click = chosen.Click;
        click();
    }
}

bool MenuBar::handleKey(Key key) {
    int count = static_cast<int>(menus_.size());
    if (!isActive()) {
        if (key == Key::f10 && count > 0) {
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
    int items = static_cast<int>(menus_[title_].items.size());
    if (key == Key::esc || key == Key::f10) {
        close();
    } else if (key == Key::right || key == Key::left) {
        int m = (title_ + (key == Key::right ? 1 : count - 1)) % count;
        open(m, dropped_);
    } else if (!dropped_ && (key == Key::enter || key == Key::down)) {
        open(title_, true);
    } else if (dropped_ && key == Key::down && items > 0) {
        item_ = (item_ + 1) % items;
        window_.app().invalidate();
    } else if (dropped_ && key == Key::up && items > 0) {
        item_ = (item_ + items - 1) % items;
        window_.app().invalidate();
    } else if (dropped_ && key == Key::enter && items > 0) {
        choose(title_, item_);
    } else if (char letter = key.altLetter(); letter != 0 && menuWithLetter(letter) >= 0) {
        open(menuWithLetter(letter), true);
    } else if (!key.isExtended() && std::isalnum(key.ch)) {
        char letter = static_cast<char>(std::toupper(key.ch));
        if (dropped_) {
            for (int i = 0; i < items; ++i) {
                if (accessKeyOf(menus_[title_].items[i].caption) == letter) {
                    choose(title_, i);
                    return true;
                }
            }
        } else if (int m = menuWithLetter(letter); m >= 0) {
            open(m, true);
        }
    }
    return true;
}

bool MenuBar::handleMouse(const MouseEvent& ev) {
    Rect client = window_.clientRect();
    if (ev.kind != MouseEvent::Kind::press && ev.kind != MouseEvent::Kind::release) {
        return isActive();
    }
    if (ev.row == client.row && ev.kind == MouseEvent::Kind::press) {
        for (int m = 0; m < static_cast<int>(menus_.size()); ++m) {
            int col = client.col + titleColumn(m) - 1;
            int width = static_cast<int>(shownCaption(menus_[m].title).size()) + 2;
            if (ev.col >= col && ev.col < col + width) {
                if (isActive() && title_ == m && dropped_) {
                    close();
                } else {
                    open(m, true);
                }
                return true;
            }
        }
    }
    if (!isActive()) {
        return ev.row == client.row;
    }
    if (dropped_) {
        Rect drop = dropRect(title_, client);
        int i = ev.row - drop.row - 1;
        if (drop.contains(ev.row, ev.col) && i >= 0 &&
            i < static_cast<int>(menus_[title_].items.size())) {
            if (ev.kind == MouseEvent::Kind::release) {
                choose(title_, i);
            } else {
                item_ = i;
                window_.app().invalidate();
            }
            return true;
        }
    }
    if (ev.kind == MouseEvent::Kind::press) {
        close();
    }
    return true;
}

void MenuBar::paint(Screen& screen, Rect client, const ScreenSettings& look, bool active) const {
    int fg = look[Setting::menuFg], bg = look[Setting::menuBg];
    int selFg = look[Setting::menuSelectedFg], selBg = look[Setting::menuSelectedBg];
    int keyFg = look[Setting::accessKeyFg];
    Canvas bar(screen, {client.row, client.col, 1, client.width});
    bar.fill(U' ', fg, bg);
    for (int m = 0; m < static_cast<int>(menus_.size()); ++m) {
        bool lit = active && m == title_;
        std::string shown = " " + shownCaption(menus_[m].title) + " ";
        bar.text(0, titleColumn(m) - 1, shown, lit ? selFg : fg, lit ? selBg : bg);
    }
    if (!active || !dropped_ || title_ < 0) {
        return;
    }
    Rect drop = dropRect(title_, client);
    Canvas box(screen, drop);
    box.fill(U' ', fg, bg);
    box.frame({0, 0, drop.height, drop.width}, fg, bg);
    const std::deque<MenuItem>& items = menus_[title_].items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        bool lit = i == item_;
        int ifg = lit ? selFg : fg, ibg = lit ? selBg : bg;
        box.fill({i + 1, 1, 1, drop.width - 2}, U' ', ifg, ibg);
        std::string shown = shownCaption(items[i].caption);
        box.text(i + 1, 2, shown, ifg, ibg);
        if (int at = accessKeyPosition(items[i].caption); at >= 0 && !lit) {
            box.text(i + 1, 2 + at, std::string_view(shown).substr(at, 1), keyFg, ibg);
        }
    }
}

}  // namespace ui
