#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui/screen/Screen.h"

namespace ui {

// A frame in the double lines of code page 437, as the direct-output screens draw theirs: the
// entry view's header box and the Working boxes.

enum class FrameEdge { top, bottom };

// One edge, width columns in all: "╔══╗" or "╚══╝". A label stands in the middle of the rule
// ("╚═══ 42% ═══╝"); one too wide for the rule is left out.
[[nodiscard]] std::string DoubleFrameEdge(FrameEdge edge, int width, std::string_view label = {});

// The frame from row, column (counted from 1) around the lines of its inside, all of one width:
// the top edge, each line between two "║", the bottom edge, in the colours in force. With
// lineEnds each line is written with a line end, so the cursor ends in column 1 below.
void PrintDoubleFrame(Screen& screen, int row, int column, std::span<const std::string> inside,
                      bool lineEnds);

}  // namespace ui
