#pragma once

#include "ui/dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// Takes the current entry out of the catalogue after "Remove file N?": its record becomes the
// deleted form, for good, and PKZIP deletes the file from the group's archive. When PKZIP fails
// the record is put back as it was, so the entry stays listed and in the archive, and "Cannot
// remove file N from MORAK." says so. Runs while every window is hidden; the caller reloads the
// files window afterwards. Failures are reported here (error beep, the standard text, "ERROR").
void RemoveFile(ui::Application& app, const dos::FileSystem& fs);

}  // namespace catalog
