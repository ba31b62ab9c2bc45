#include "archivers/Durable.h"

#include <unistd.h>

#include <cerrno>

#include "dos/DosError.h"

namespace archivers {

void syncDirectory(int directoryFd, const std::string& shown, Progress& progress) {
    if (::fsync(directoryFd) == 0) {
        return;
    }
    // Some file systems cannot sync a directory; that is no news.
    if (errno == EINVAL || errno == ENOTSUP) {
        return;
    }
    progress.note(std::string("syncing the directory of ") + shown + " to the disk: " +
                  dos::errorText(dos::errorFromErrno(errno)) + " (the change is made)");
}

}  // namespace archivers
