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

// The same on a directory of the DOS machine (the current one: "."), for what its fixed file
// names stand for: list.lst and temp.lst are written, read and deleted by name, so two programs
// in one directory must take turns with them. Throws as opening the directory does.
class DirectoryLock {
public:
    DirectoryLock(const FileSystem& fs, std::string_view dosDirectory);

private:
    Fd fd_;
};

}  // namespace dos
