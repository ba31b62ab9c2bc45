#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/forms/Control.h"

namespace ui {

// A box of character cells that a program prints into: its background is its BackColor, and
// each printed character keeps the ForeColor it was printed in. Cls clears it and puts the print
// position at its top left cell; Print writes a line there and moves the position to the start
// of the next row. What falls outside the box is not kept. It takes the focus (by a click, by
// Tab where it is a tab stop, or from the program) and shows no mark of its own for it.
class PictureBox : public Control {
public:
    PictureBox(Window& window, std::string name, Rect rect);

    // queries
    [[nodiscard]] int CurrentY() const { return printRow_; }
    // The printed character at a cell as a code page 852 byte (a blank where none is).
    [[nodiscard]] char printedAt(int row, int col) const;

    // operations
    void Cls();
    void Print(std::string_view bytes);  // code page 852

    // Control
    [[nodiscard]] bool focusable() const override { return true; }
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    void resetToDesign() override;

private:
    struct Printed {
        char ch = ' ';
        std::uint8_t fg = 0;
        bool any = false;
    };
    int rows_, cols_;
    std::vector<Printed> cells_;
    int printRow_ = 0;
};

}  // namespace ui
