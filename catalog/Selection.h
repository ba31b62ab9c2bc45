#pragma once

#include <string>

#include "ui/forms/Application.h"

namespace catalog {

// The current group: the selected line of the main window's group list, "" when none is.
[[nodiscard]] std::string CurrentGroup(const ui::Application& app);

// The current entry: the selected line of the files window's list, "" when none is.
[[nodiscard]] std::string CurrentEntry(const ui::Application& app);

}  // namespace catalog
