#pragma once

#include <exception>
#include <string_view>

#include "ui/forms/Application.h"

namespace ui {

// How a procedure reports the failure that ended it: the error beep, then a box with the
// standard text of the failure ("File not found", "Disk not ready", ...; "Out of memory" for an
// allocation that failed) and an OK button, under the title the procedure gives.
void ReportFailure(Application& app, const std::exception& failure, std::string_view title);

// The same with a fixed text of the procedure's own ("File not highlighted").
void ReportFailure(Application& app, std::string_view text, std::string_view title);

}  // namespace ui
