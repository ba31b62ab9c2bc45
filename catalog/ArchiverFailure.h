#pragma once

#include <functional>
#include <string_view>

#include "ui/forms/Application.h"

namespace catalog {

// What add and remove do when PKZIP failed: take their record back first, so the catalogue
// matches the archive again, then report the failure (error beep, text, "ERROR"), and after it
// the standard text of the taking back when that failed too.
void TakeBackAndReport(ui::Application& app, const std::function<void()>& takeBack,
                       std::string_view text);

}  // namespace catalog
