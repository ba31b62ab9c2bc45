/*
 * Opens a file for reading, takes its length from the open descriptor rather than from the path,
 * and serves each read by its own offset, independent of earlier reads.
 */
#include "dos/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/DosError.h"

namespace dos {

ReadOnlyFile::ReadOnlyFile(const FileSystem& fs, std::string_view dosPath)
    : fd_(openRegular(fs.toHost(dosPath).c_str(), O_RDONLY)) {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) {
        throwErrno(errno);
    }
    length_ = st.st_size;
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, char* out, std::size_t n) const {
    return readUpTo(fd_.get(), offset, out, n);
}

}  // namespace dos
