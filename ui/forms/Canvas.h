#pragma once

#include <cstdint>
#include <string_view>

#include "ui/screen/Screen.h"

namespace ui {

// A rectangle in character cells, counted from 0.
struct Rect {
    int row = 0;
    int col = 0;
    int height = 0;
    int width = 0;
    [[nodiscard]] bool contains(int r, int c) const {
        return r >= row && r < row + height && c >= col && c < col + width;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// A clipped view of the screen with its own origin: controls paint in their own coordinates
// and never outside their rectangle.
class Canvas {
public:
    // construction
    Canvas(Screen& screen, Rect area);
    [[nodiscard]] Canvas sub(Rect area) const;  // area relative to this canvas, clipped

    // queries
    [[nodiscard]] int height() const { return area_.height; }
    [[nodiscard]] int width() const { return area_.width; }

    // operations
    void put(int row, int col, std::uint8_t ch, int fg, int bg);
    void text(int row, int col, std::string_view bytes, int fg, int bg);
    void fill(Rect area, std::uint8_t ch, int fg, int bg);
    void fill(std::uint8_t ch, int fg, int bg) {
        fill({0, 0, area_.height, area_.width}, ch, fg, bg);
    }
    // A single-line frame around the area.
    void frame(Rect area, int fg, int bg);
    // The shadow of a box standing on this canvas: the two columns to its right and the row
    // below it, one cell lower and two to the right, keep their characters in 8 on 0.
    void shadow(Rect box);

private:
    Screen& screen_;
    Rect area_;  // absolute, already clipped to the screen
    Rect clip_;  // absolute
    int originRow_, originCol_;
    Canvas(Screen& screen, int originRow, int originCol, Rect clip);
};

namespace glyph {
inline constexpr std::uint8_t horizontal = 196, vertical = 179, topLeft = 218, topRight = 191,
                              bottomLeft = 192, bottomRight = 217, lightShade = 176,
                              mediumShade = 177, block = 219, upperHalf = 223, lowerHalf = 220,
                              arrowUp = 24, arrowDown = 25, pointerRight = 16, pointerLeft = 17;
}

}  // namespace ui
