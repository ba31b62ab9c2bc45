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

// What an operation says when an add or a remove that a dead run left in the group cannot be
// finished now: the error beep and the text in an ERROR box, why beneath it ("An operation cut
// short cannot be finished now (Bad file mode)."), the failure's standard text.
void ReportCutShortLeft(ui::Application& app, std::string_view text, std::string_view failure);

}  // namespace catalog
