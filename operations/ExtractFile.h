#pragma once

#include <string_view>

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// Writes an entry's file (the entry a line of the files window) out of the archive of the
// group with that display name into dir, the directory the extract-destination picker chose
// (its path ending in one backslash). A file of that name already there is replaced only after
// "File D+M already exists. Overwrite?" is answered Yes. A failed extraction says "Cannot
// extract file N." with the archiver's reason, a failure to look into dir gives its standard
// text (both titled ERROR). A long extraction shows its progress in a Working box of its own.
// The catalogue is not changed; the caller shows the files window again. Whether the file was
// written.
bool ExtractFile(ui::Application& app, const dos::FileSystem& fs, const Helpers& helpers,
                 std::string_view group, std::string_view entryLine, std::string_view dir);

}  // namespace catalog
