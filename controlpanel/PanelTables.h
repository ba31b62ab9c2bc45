#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "controlpanel/Wallpaper.h"
#include "ui/input/KeyCode.h"

namespace controlpanel {

// The screen elements of the element list, in list order, with the index of the screen setting
// of their foreground; where an element has a background, its setting is the one before.
struct ScreenElement {
    std::string_view name;
    int foreSetting;
    bool hasBackground;
    [[nodiscard]] constexpr int backSetting() const { return foreSetting - 1; }
};

inline constexpr std::array<ScreenElement, 9> screenElements = {{
    {"AccessKey", 0, false},
    {"Active Border", 2, true},
    {"Command Button", 4, false},
    {"Desktop", 6, true},
    {"Disabled Items", 8, false},
    {"Menus", 10, true},
    {"Menu Selected Items", 12, true},
    {"Scrollbars", 14, true},
    {"Title Bar", 17, true},
}};

// The wallpapers of the wallpaper list, in list order: a character of the code page that fills
// the desktop (setting 7), or a picture drawn as the desktop.
struct WallpaperChoice {
    std::string_view name;
    int pattern;  // 0 for a picture
    std::optional<Picture> picture;
};

inline constexpr std::array<WallpaperChoice, 8> wallpapers = {{
    {"Default", 176, std::nullopt},    // ░
    {"Shading 1", 177, std::nullopt},  // ▒
    {"Shading 2", 178, std::nullopt},  // ▓
    {"Faces", 2, std::nullopt},        // ☻
    {"Dots", 254, std::nullopt},       // ■
    {"Logo", 0, Picture::logo},
    {"Bricks", 0, Picture::bricks},
    {"Window", 0, Picture::window},
}};

// The colour cells of a picker: 16, in two rows of eight. The selection mark is white on the
// dark cells (black, blue, brown, dark grey) and black on the others.
inline constexpr int colourCells = 16;
[[nodiscard]] constexpr int markColour(int cell) {
    return cell == 0 || cell == 1 || cell == 6 || cell == 8 ? 15 : 0;
}

// The cell an arrow key moves to: Right and Left through all sixteen, round the ends; Up and
// Down both to the other row. Nothing for any other key.
[[nodiscard]] constexpr std::optional<int> CellAfterKey(int cell, int keyCode) {
    switch (keyCode) {
        case ui::keycode::right:
            return (cell + 1) % colourCells;
        case ui::keycode::left:
            return (cell + colourCells - 1) % colourCells;
        case ui::keycode::down:
            return cell <= 7 ? cell + 8 : cell - 8;
        case ui::keycode::up:
            return cell >= 8 ? cell - 8 : cell + 8;
        default:
            return std::nullopt;
    }
}

}  // namespace controlpanel
