#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/forms/Application.h"

namespace catalog {

// What add and remove do when PKZIP failed: take their record back first, so the catalogue
// matches the archive again, then report the failure (error beep, text, "ERROR"), and after it
// the standard text of the taking back when that failed too.
void TakeBackAndReport(ui::Application& app, const std::function<void()>& takeBack,
                       std::string_view text);

// The two halves, for an operation that takes back under a lock it must not hold while a box
// waits: the standard text of a taking back that failed, or nothing; then the report.
[[nodiscard]] std::optional<std::string> TakeBack(const std::function<void()>& takeBack);
void ReportArchiverFailure(ui::Application& app, std::string_view text,
                           const std::optional<std::string>& takeBackFailure);

}  // namespace catalog
