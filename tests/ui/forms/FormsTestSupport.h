#pragma once

#include "tests/support/ScreenReading.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"

namespace ui::testing {

// Runs the event loop, timers included, until the script is used up, then shows the screen.
void runScript(Application& app, const HeadlessBackend& term);

}  // namespace ui::testing
