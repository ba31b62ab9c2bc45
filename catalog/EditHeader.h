#pragma once

#include "ui/dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// Shows the current entry's header on the header screen (the file name read-only) and writes
// what the user finished with over the same record, always, without a question. The archive,
// the record count and the counter stay as they are. Runs while every window is hidden; the
// caller reloads the files window afterwards. Failures are reported here (error beep, the
// standard text, "ERROR").
void EditHeader(ui::Application& app, const dos::FileSystem& fs);

}  // namespace catalog
