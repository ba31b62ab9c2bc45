#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dos/Fd.h"
#include "dos/FileSystem.h"
#include "dos/LockWait.h"

namespace dos {

// Takes an advisory lock on an open file, shared or exclusive, waiting as the file system's
// LockWait says (without one, for as long as it takes).
enum class LockKind : std::uint8_t { shared, exclusive };
void takeLock(const FileSystem& fs, const Fd& fd, LockKind kind, std::string_view name);

// An exclusive advisory lock on a file of the DOS machine, held from construction to the end of
// the scope. Another FileLock on the same file, in this process or another, waits until it is
// released; plain reads and writes are not held off. The file is created empty when missing.
// Lock only a file that is written in place, never one replaced by a rename: the lock belongs
// to the file, not to its name.
class FileLock {
public:
    // Waits for the lock (see LockWait). Throws DosError when the file cannot be opened
    // ("Permission denied" for a new file in a directory we may not write) and "Path/File
    // access error" when the name is not a regular file (a directory, a FIFO, a symbolic link,
    // which is never followed).
    FileLock(const FileSystem& fs, std::string_view dosPath);

    // A reader's try, which never waits and makes nothing: the lock when no other holder has it;
    // nothing when one has (busy set), or when no regular file stands at the name to lock (busy
    // clear). Throws DosError as the open does for any other failure.
    [[nodiscard]] static std::optional<FileLock> tryTake(const FileSystem& fs,
                                                         std::string_view dosPath, bool& busy);

private:
    explicit FileLock(Fd fd) : fd_(std::move(fd)) {}

    Fd fd_;  // closing it releases the lock
};

// The same on a directory of the DOS machine (the current one: "."), for what its fixed file
// names stand for: list.lst and temp.lst are written, read and deleted by name, so two programs
// in one directory must take turns with them. Throws as opening the directory does.
class DirectoryLock {
public:
    DirectoryLock(const FileSystem& fs, std::string_view dosDirectory);

    // Whether another program holds the lock now, without waiting for it or taking it.
    [[nodiscard]] static bool heldByAnother(const FileSystem& fs, std::string_view dosDirectory);

private:
    Fd fd_;
};

}  // namespace dos
