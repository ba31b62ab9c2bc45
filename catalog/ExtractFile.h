#pragma once

#include <string_view>

#include "ui/dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// Writes the current entry's file out of the current group's archive into dir, the directory
// the extract-destination picker chose (its path ending in one backslash). A file of that name
// already there is replaced only after "File D+M already exists. Overwrite?" is answered Yes.
// A failed extraction says "Cannot extract file N.", a failure to look into dir gives its
// standard text (both titled ERROR). Ends by showing the files window again as it was; the
// catalogue is not changed.
void ExtractFile(ui::Application& app, const dos::FileSystem& fs, std::string_view dir);

}  // namespace catalog
