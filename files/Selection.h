#pragma once

#include <string>

#include "ui/forms/Application.h"

namespace files {

// The current group: the selected line of the main window's group list, "" when none is, read
// by the control's name as every window reads another's.
[[nodiscard]] std::string CurrentGroup(const ui::Application& app);

// The current entry: the selected line of the files window's list, "" when none is.
[[nodiscard]] std::string CurrentEntry(const ui::Application& app);

}  // namespace files
