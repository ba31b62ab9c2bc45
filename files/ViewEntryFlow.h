#pragma once

#include <string_view>

#include "ui/dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace files {

// Where a file of the working directory that has the entry's name waits while the entry is
// viewed.
inline constexpr std::string_view kSetAsideName = "12345678.910";

// Enter or a double-click on a line of the files window: the entry's file is extracted from the
// group's archive into the working directory, shown beneath its header by the entry view, and
// deleted again. A file that already had that name waits under kSetAsideName and comes back
// unchanged. The files window is hidden meanwhile and shown again as it was, not reloaded.
// A failure is reported in a "MORAK" box and what the run had done is undone; a kSetAsideName
// that the run did not make itself is never renamed or deleted.
void ViewEntryFlow(ui::Application& app, const dos::FileSystem& fs);

}  // namespace files
