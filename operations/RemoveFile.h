#pragma once

#include <string_view>

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// Takes an entry (a line of the files window) of the group with that display name out of the
// catalogue after "Remove file N?": its record becomes the deleted form, for good, and PKZIP
// deletes the file from the group's archive under the removing Working box. When PKZIP fails
// the record is put back as it was, so the entry stays listed and in the archive, and "Cannot
// remove file N from MORAK." says so with the archiver's reason; it says so with why, and
// nothing is done, when an add or a remove that a dead run left cannot be finished now. Runs
// while every window is hidden. Failures are reported here (error beep, the standard text,
// "ERROR"). Whether the entry was removed.
bool RemoveFile(ui::Application& app, const dos::FileSystem& fs, const Helpers& helpers,
                std::string_view group, std::string_view entryLine);

}  // namespace catalog
