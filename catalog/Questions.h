#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalog/ArchiverCommands.h"
#include "ui/forms/Application.h"

namespace catalog {

// A Yes/No question (title MORAK) whose answer writes or deletes something. What was typed
// while the program was busy is forgotten first: only a key pressed once the question shows
// answers it.
[[nodiscard]] bool AskedYes(ui::Application& app, std::string_view question);

// What an operation says when its archiver failed: the error beep and the text in an ERROR box,
// the archiver's one-line reason beneath it when it gave one; then, when taking the record back
// failed too, the standard text of that.
void ReportArchiverFailure(ui::Application& app, std::string_view text, const ArchiverRun& run,
                           const std::optional<std::string>& takeBackFailure = std::nullopt);

}  // namespace catalog
