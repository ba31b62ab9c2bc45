#pragma once

#include <string_view>

#include "ui/forms/Canvas.h"
#include "ui/forms/Control.h"
#include "ui/forms/ScreenSettings.h"

namespace ui {

// One line of a drive, directory or file list, from its indentation on. A window holds three of
// these lists side by side, so the highlighted line shows where the focus is: in reversed
// colours while its list has the focus, and greyed (the disabled colour, setting 8, on the
// reversed background) while another control has it. A disabled list only shows what the
// directory holds: its lines in its own colours, none highlighted.
// A name that keeps the host's bytes (keepsHostBytes) shows as its characters.
void paintListLine(Canvas& row, const Control& list, std::string_view text, int indent,
                   bool highlighted, const ScreenSettings& look, bool hostBytes = false);

}  // namespace ui
