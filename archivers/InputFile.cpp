#include "archivers/InputFile.h"

#include <fcntl.h>

#include <cerrno>

#include "archivers/ArchiveFile.h"
#include "dos/DosError.h"

namespace archivers {

InputFile::InputFile(const std::filesystem::path& path, const std::string& shown,
                     Progress& progress)
    // O_NONBLOCK: opening a FIFO must not wait for a writer before it is refused.
    : fd_(dos::openHost(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK)) {
    if (::fstat(fd_.get(), &status_) != 0) {
        dos::throwErrno(errno);
    }
    requireRegularFile(status_, shown, progress);
    ::fcntl(fd_.get(), F_SETFL, ::fcntl(fd_.get(), F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

}  // namespace archivers
