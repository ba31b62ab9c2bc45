/*
 * Keeps what was printed in a grid of cells, row after row in one vector, so that it outlives
 * repaints: printing fills cells and asks for a repaint, and painting draws the filled ones over
 * the current background. The grid takes its size from the rectangle at construction.
 */
#include "ui/forms/PictureBox.h"

#include <string>

#include "codepage/CodePage852.h"

namespace ui {

PictureBox::PictureBox(Window& window, std::string name, Rect rect)
    : Control(window, std::move(name), rect),
      rows_(rect.height),
      cols_(rect.width),
      cells_(static_cast<std::size_t>(rows_ * cols_)) {}

char PictureBox::printedAt(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) {
        return ' ';
    }
    return cells_[static_cast<std::size_t>(row * cols_ + col)].ch;
}

void PictureBox::Cls() {
    cells_.assign(cells_.size(), Printed{});
    printRow_ = 0;
    invalidate();
}

void PictureBox::Print(std::string_view bytes) {
    if (printRow_ >= 0 && printRow_ < rows_) {
        for (int col = 0; col < cols_ && col < static_cast<int>(bytes.size()); ++col) {
            // The colour is stored with the character, so a later change of ForeColor leaves the
            // cells already printed as they are.
            cells_[static_cast<std::size_t>(printRow_ * cols_ + col)] = {
                bytes[static_cast<std::size_t>(col)], static_cast<std::uint8_t>(foreColor() & 15),
                true};
        }
    }
    // The position moves on even below the last row: in a box of 3 rows the fourth Print is
    // dropped and CurrentY becomes 4.
    ++printRow_;
    invalidate();
}

void PictureBox::paint(Canvas& canvas, const ScreenSettings&) const {
    canvas.fill(U' ', foreColor(), backColor());
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            const Printed& p = cells_[static_cast<std::size_t>(row * cols_ + col)];
            if (p.any) {
                canvas.put(row, col, cp852::toUnicode(static_cast<std::uint8_t>(p.ch)), p.fg,
                           backColor());
            }
        }
    }
}

void PictureBox::resetToDesign() {
    Control::resetToDesign();
    Cls();
}

}  // namespace ui
