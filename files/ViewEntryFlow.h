#pragma once

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace files {

// Enter or a double-click on a line of the files window: the entry's file is extracted from the
// group's archive into the working directory, shown beneath its header by the entry view, and
// deleted again. A file that already had that name waits as catalog::kSetAsideName and comes
// back exactly as it was. The files window is hidden meanwhile and shown again as it was, not
// reloaded. An entry named like one of the catalogue's own files, or naming a path, is refused
// with "File name not allowed in MORAK." before anything moves. A failure is reported in a
// "MORAK" box and what the run had done is undone; a set-aside file that the run did not make
// itself is never renamed or deleted. However the program ends meanwhile (a hang-up, SIGTERM),
// the set-aside file comes back on the way out. Where this user cannot write the working
// directory (a catalogue others keep), the copy is made in a private directory of the user's
// instead, which goes with it, and nothing is set aside.
void ViewEntryFlow(ui::Application& app, const dos::FileSystem& fs,
                   const catalog::Helpers& helpers);

}  // namespace files
