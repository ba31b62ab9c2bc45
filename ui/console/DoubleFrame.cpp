/*
 * Builds frame edges as code page 437 bytes and prints a box with them, one located line at a
 * time, taking the width from the inside text.
 */
#include "ui/console/DoubleFrame.h"

namespace ui {

namespace {

constexpr char kTopLeft = '\xC9';      // ╔
constexpr char kTopRight = '\xBB';     // ╗
constexpr char kBottomLeft = '\xC8';   // ╚
constexpr char kBottomRight = '\xBC';  // ╝
constexpr char kRule = '\xCD';         // ═
constexpr char kSide = '\xBA';         // ║

}  // namespace

std::string DoubleFrameEdge(FrameEdge edge, int width, std::string_view label) {
    const std::size_t inner = width > 2 ? static_cast<std::size_t>(width - 2) : 0;
    std::string rule(inner, kRule);
    // With width 12 the rule has 10 columns; a 5-character label replaces those from offset 2,
    // leaving 2 before it and 3 after.
    if (!label.empty() && label.size() <= inner) {
        rule.replace((inner - label.size()) / 2, label.size(), label);
    }
    return edge == FrameEdge::top ? kTopLeft + rule + kTopRight : kBottomLeft + rule + kBottomRight;
}

void PrintDoubleFrame(Screen& screen, int row, int column, std::span<const std::string> inside,
                      bool lineEnds) {
    // The first line sets the width of both edges; an empty inside gives 2, corners only.
    const int width = (inside.empty() ? 0 : static_cast<int>(inside.front().size())) + 2;
    auto line = [&](const std::string& text) {
        screen.locate(row++, column);
        screen.print(text, lineEnds);
    };
    line(DoubleFrameEdge(FrameEdge::top, width));
    for (const std::string& text : inside) {
        line(kSide + text + kSide);
    }
    line(DoubleFrameEdge(FrameEdge::bottom, width));
}

}  // namespace ui
