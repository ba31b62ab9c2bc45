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
    // One character in one cell (a wide one in two; a blank where its right half is clipped).
    void put(int row, int col, char32_t ch, int fg, int bg);
    // Bytes are code page 852, never characters: say which.
    void put(int row, int col, std::uint8_t, int, int) = delete;
    void put(int row, int col, char, int, int) = delete;
    // Code page 852 text, a cell a byte.
    void text(int row, int col, std::string_view bytes, int fg, int bg);
    // Characters from a column on, a wide one in two cells; returns the columns they take.
    int characters(int row, int col, std::u32string_view text, int fg, int bg);
    // A text of the DOS machine that may hold host names 852 cannot hold (a path in a message
    // box), as cp852::shownCharacters reads it.
    int shownText(int row, int col, std::string_view text, int fg, int bg);
    void fill(Rect area, char32_t ch, int fg, int bg);
    void fill(char32_t ch, int fg, int bg) { fill({0, 0, area_.height, area_.width}, ch, fg, bg); }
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

// The columns a text takes as Canvas::shownText writes it.
[[nodiscard]] int shownWidth(std::string_view text);

// The box-drawing, shade and PC glyph characters the toolkit draws with (their code page 437
// codes in the comments).
namespace glyph {
inline constexpr char32_t horizontal = U'\u2500',  // 196 ─
    vertical = U'\u2502',                          // 179 │
    topLeft = U'\u250C',                           // 218 ┌
    topRight = U'\u2510',                          // 191 ┐
    bottomLeft = U'\u2514',                        // 192 └
    bottomRight = U'\u2518',                       // 217 ┘
    lightShade = U'\u2591',                        // 176 ░
    mediumShade = U'\u2592',                       // 177 ▒
    block = U'\u2588',                             // 219 █
    upperHalf = U'\u2580',                         // 223 ▀
    lowerHalf = U'\u2584',                         // 220 ▄
    arrowUp = U'\u2191',                           // 24 ↑
    arrowDown = U'\u2193',                         // 25 ↓
    pointerRight = U'\u25BA',                      // 16 ►
    pointerLeft = U'\u25C4';                       // 17 ◄
}  // namespace glyph

}  // namespace ui
