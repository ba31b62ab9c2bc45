#pragma once

#include <string_view>

#include "dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// Shows the header of an entry (a line of the files window) of the group with that display
// name on the header screen (the file name read-only) and writes what the user finished with
// over the same record, always, without a question. The archive, the record count and the
// counter stay as they are. An add or remove that a dead run left in the group is finished
// first; when it cannot be now, nothing is shown but why. Runs while every window is hidden.
// Failures are reported here (error beep, the standard text, "ERROR"). Whether the record was
// written.
bool EditHeader(ui::Application& app, const dos::FileSystem& fs, std::string_view group,
                std::string_view entryLine);

}  // namespace catalog
