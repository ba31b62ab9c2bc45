#include "ui/dos/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "ui/dos/DosError.h"

namespace dos {

namespace {

// Read access is enough for flock, so a file we may only read can still be locked, and the
// write that follows reports "Permission denied" itself. O_NONBLOCK: a FIFO must not wait for
// a writer before it is refused.
[[nodiscard]] Fd openForLocking(const FileSystem& fs, std::string_view dosPath) {
    Fd fd = openHost(fs.toHost(dosPath).c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throwErrno(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw DosError(ErrorCode::PathFileAccessError);
    }
    return fd;
}

void lockExclusive(const Fd& fd) {
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            throwErrno(errno);
        }
    }
}

}  // namespace

FileLock::FileLock(const FileSystem& fs, std::string_view dosPath)
    : fd_(openForLocking(fs, dosPath)) {
    lockExclusive(fd_);
}

DirectoryLock::DirectoryLock(const FileSystem& fs, std::string_view dosDirectory)
    : fd_(openHost(fs.toHost(dosDirectory).c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY)) {
    lockExclusive(fd_);
}

}  // namespace dos
