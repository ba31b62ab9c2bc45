#include "archivers/Durable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "ui/dos/DosError.h"

namespace archivers {

namespace {

void syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        dos::throwErrno(errno);
    }
    const int synced = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    // Some file systems cannot sync a directory; that is no failure of ours.
    if (synced != 0 && err != EINVAL && err != ENOTSUP) {
        dos::throwErrno(err);
    }
}

}  // namespace

void syncFile(const std::filesystem::path& file) {
    syncPath(file, O_NOFOLLOW);
}

void syncDirectory(const std::filesystem::path& directory) {
    syncPath(directory, O_DIRECTORY);
}

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace archivers
