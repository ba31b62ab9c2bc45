#pragma once

#include <array>
#include <cstdint>

namespace ui {

// The 18 numbered look settings that every window, border, menu, scroll bar and button is
// drawn with. Colours are 0 to 15, flags -1 (on) or 0 (off).
enum class Setting : int {
    accessKeyFg = 0,
    activeBorderBg = 1,
    activeBorderFg = 2,
    windowShadow = 3,
    commandButtonFg = 4,
    desktopBg = 5,
    desktopFg = 6,
    desktopPattern = 7,  // the desktop's fill character; 0 keeps the picture drawn there
    disabledFg = 8,
    menuBg = 9,
    menuFg = 10,
    menuSelectedBg = 11,
    menuSelectedFg = 12,
    scrollbarBg = 13,
    scrollbarFg = 14,
    threeD = 15,
    titleBarBg = 16,
    titleBarFg = 17,
};

class ScreenSettings {
public:
    static constexpr int count = 18;

    // The toolkit's own look, in force until something sets another; the installation's
    // colordef.ini holds the same values. Black text on light grey windows, their access keys
    // in red, the active window framed in blue under a white-on-blue title, buttons on shadows,
    // windows casting shadows onto a shaded blue desktop.
    static constexpr std::array<std::int16_t, count> factory = {
        4,    // access key
        7,    // active border, background
        1,    // active border, foreground
        -1,   // shadows on
        0,    // command button text: captions and focus marks
        1,    // desktop, background
        7,    // desktop, foreground
        176,  // desktop pattern: light shade
        8,    // disabled items
        7,    // menus, background
        0,    // menus, foreground
        0,    // selected menu item, background
        15,   // selected menu item, foreground
        7,    // scroll bars, background
        0,    // scroll bars, foreground
        -1,   // three-dimensional look on
        1,    // title bar, background
        15,   // title bar, foreground
    };

    // A setting's number: its place in color.ini.
    [[nodiscard]] static constexpr int indexOf(Setting s) { return static_cast<int>(s); }

    [[nodiscard]] std::int16_t get(int index) const { return values_.at(index); }
    [[nodiscard]] std::int16_t operator[](Setting s) const { return values_[indexOf(s)]; }
    [[nodiscard]] bool on(Setting s) const { return (*this)[s] != 0; }
    // Returns whether the value changed.
    bool set(int index, std::int16_t value);

private:
    std::array<std::int16_t, count> values_ = factory;
};

}  // namespace ui
