#include "ui/dos/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ui/dos/DosError.h"

namespace dos {

namespace {

void requireRegularFile(const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        return;
    }
    throw DosError(S_ISDIR(st.st_mode) ? ErrorCode::PathFileAccessError
                                       : ErrorCode::DeviceUnavailable);
}

// A FIFO opened for reading without O_NONBLOCK waits for a writer; a device may answer EAGAIN.
// The stat before the open spares a device the side effects of being opened at all; the fstat
// after it settles a race with a rename.
[[nodiscard]] Fd openForReading(const char* path) {
    struct stat st {};
    if (::stat(path, &st) == 0) {
        requireRegularFile(st);
    }
    int raw;
    do {
        raw = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) {
        if (errno == EAGAIN) {
            throw DosError(ErrorCode::DeviceUnavailable);
        }
        throwErrno(errno);
    }
    return Fd(raw);
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const FileSystem& fs, std::string_view dosPath)
    : fd_(openForReading(fs.toHost(dosPath).c_str())) {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) {
        throwErrno(errno);
    }
    requireRegularFile(st);
    length_ = st.st_size;
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, char* out, std::size_t n) const {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r =
            ::pread(fd_.get(), out + got, n - got, offset + static_cast<std::int64_t>(got));
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno(errno);
        }
        if (r == 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    return got;
}

}  // namespace dos
