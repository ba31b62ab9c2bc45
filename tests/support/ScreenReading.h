#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ui/console/HeadlessBackend.h"

// What the headless terminal shows, read back for the window and program tests.
namespace ui::testing {

// The cells of a terminal row from col (0-based) on: as text (UTF-8), as code page 852 bytes
// ('?' for a cell 852 cannot show) and as colour digits.
[[nodiscard]] std::string textAt(const HeadlessBackend& term, int row, int col, int width);
[[nodiscard]] std::string bytesAt(const HeadlessBackend& term, int row, int col, int width);
[[nodiscard]] std::string fgAt(const HeadlessBackend& term, int row, int col, int width);
[[nodiscard]] std::string bgAt(const HeadlessBackend& term, int row, int col, int width);

// A part of what the terminal shows, as separate grids of characters and colour digits, so a
// failure names the grid that differs.
struct Grids {
    std::vector<std::string> text, fg, bg;
    bool operator==(const Grids&) const = default;
};
[[nodiscard]] Grids gridsAt(const HeadlessBackend& term, int row, int col, int height, int width);
[[nodiscard]] Grids wholeScreen(const HeadlessBackend& term);
void PrintTo(const Grids& grids, std::ostream* os);

// The row (0-based) whose text holds what, searching from the top; -1 when none does.
[[nodiscard]] int rowHolding(const HeadlessBackend& term, const std::string& what);
// The column (0-based, in cells) where what stands in that row, or -1.
[[nodiscard]] int columnOf(const HeadlessBackend& term, int row, const std::string& what);

}  // namespace ui::testing
