#pragma once

#include <string>

#include "archivers/Progress.h"

namespace archivers {

// Flushes a directory's entries (the rename or removal just made in it) to the disk. The
// change is made by then, so a disk that refuses is a note on the run, not its failure.
void syncDirectory(int directoryFd, const std::string& shown, Progress& progress);

}  // namespace archivers
