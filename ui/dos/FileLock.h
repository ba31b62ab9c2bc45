#pragma once

#include <string_view>

#include "ui/dos/Fd.h"
#include "ui/dos/FileSystem.h"

namespace dos {

// An exclusive advisory lock on a file of the DOS machine, held from construction to the end of
// the scope. Another FileLock on the same file, in this process or another, waits until it is
// released; plain reads and writes are not held off. The file is created empty when missing.
// Lock only a file that is written in place, never one replaced by a rename: the lock belongs
// to the file, not to its name.
class FileLock {
public:
    // Waits for the lock. Throws DosError when the file cannot be opened ("Permission denied"
    // for a new file in a directory we may not write) and "Path/File access error" when the
    // name is not a regular file (a directory, a FIFO).
    FileLock(const FileSystem& fs, std::string_view dosPath);

private:
    Fd fd_;  // closing it releases the lock
};

}  // namespace dos
