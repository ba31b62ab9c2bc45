#pragma once

#include <string_view>

#include "ui/dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// Files one chosen file into the current group: the header typed on the header screen, the
// Ukaz check that the archive does not hold the name yet, "Write the header and add the file to
// MORAK?", the record at the next number and the counter, PKZIP, and "Delete original file N ?".
// path is the file's full DOS path, name its bare name as the picker lists it. Ends by
// reloading the files window; a failure of a file operation or of the check is reported and
// shows the add-file picker again instead. A failed PKZIP leaves no live record behind, says
// "Cannot add file N to MORAK." and never offers to delete the original.
void AddFile(ui::Application& app, const dos::FileSystem& fs, std::string_view path,
             std::string_view name);

}  // namespace catalog
