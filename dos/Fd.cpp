/*
 * Wraps host descriptors and directory streams in owners that close them, and turns failed system
 * calls into DosError. The open functions share openRetrying, which repeats an interrupted open
 * and adds O_CLOEXEC, and differ in what they accept at the name. The transfer functions take a
 * plain descriptor that stays the caller's, and loop until the count is met or the file ends.
 * writeAllAt and readUpTo work at explicit offsets and leave the descriptor's own position alone,
 * while writeAll and readToEnd move it.
 */
#include "dos/Fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/DosError.h"

namespace dos {

Fd& Fd::operator=(Fd&& other) noexcept {
    // Without this test a self-move would close the descriptor and then store -1.
    if (this != &other) {
        (void)close();
        fd_ = other.release();
    }
    return *this;
}

Fd::~Fd() {
    (void)close();
}

int Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

int Fd::close() {
    if (fd_ < 0) {
        return 0;
    }
    // Linux releases the descriptor even when close reports EINTR; never retry.
    int result = ::close(fd_);
    fd_ = -1;
    return result == 0 || errno == EINTR ? 0 : errno;
}

DirStream::DirStream(const char* path) : dir_(::opendir(path)) {}

DirStream::DirStream(Fd fd) : dir_(::fdopendir(fd.get())) {
    // After a successful fdopendir the stream owns the descriptor and closedir will close it, so
    // fd must give it up or it would be closed twice.
    if (dir_ != nullptr) {
        (void)fd.release();
        return;
    }
    // Closing may overwrite errno, which the caller reads to learn why the stream is null, so the
    // value from fdopendir is kept across it.
    const int error = errno;
    (void)fd.close();
    errno = error;
}

DirStream::~DirStream() {
    if (dir_ != nullptr) {
        ::closedir(dir_);
    }
}

namespace {

[[nodiscard]] int openRetrying(const char* path, int flags, unsigned mode) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

Fd openHost(const char* path, int flags, unsigned mode) {
    const int fd = openRetrying(path, flags, mode);
    if (fd < 0) {
        throwErrno(errno);
    }
    return Fd(fd);
}

void requireRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        return;
    }
    throw DosError(S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode) ? ErrorCode::PathFileAccessError
                                                              : ErrorCode::DeviceUnavailable);
}

Fd openUnfollowed(const char* path, int flags, unsigned mode) {
    const int fd = openRetrying(path, flags | O_NOFOLLOW, mode);
    if (fd < 0) {
        // The last name is a link: with O_NOFOLLOW that, and only that, is ELOOP.
        throw DosError(errno == ELOOP ? ErrorCode::PathFileAccessError : errorFromErrno(errno));
    }
    return Fd(fd);
}

// A FIFO opened for writing with nobody reading fails with ENXIO at once, and for reading opens
// at once; a device may answer EAGAIN instead of waiting. The look before the open spares a
// device the side effects of being opened at all; the fstat after it settles the race.
Fd openRegular(const char* path, int flags, unsigned mode, Links links) {
    struct stat st {};
    // A failed look is not reported here: the name may be missing while flags hold O_CREAT, and
    // the open below reports whatever still stands in the way.
    if ((links == Links::follow ? ::stat(path, &st) : ::lstat(path, &st)) == 0) {
        requireRegular(st);
    }
    const int raw = openRetrying(
        path, flags | O_NONBLOCK | O_NOCTTY | (links == Links::refuse ? O_NOFOLLOW : 0), mode);
    if (raw < 0) {
        if (errno == EAGAIN) {
            throw DosError(ErrorCode::DeviceUnavailable);
        }
        if (errno == ELOOP && links == Links::refuse) {
            throw DosError(ErrorCode::PathFileAccessError);  // a link made since the look
        }
        throwErrno(errno);
    }
    Fd fd(raw);
    if (::fstat(fd.get(), &st) != 0) {
        throwErrno(errno);
    }
    requireRegular(st);
    // O_NONBLOCK was only for the open; the other status flags are read first so that clearing it
    // keeps them.
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        throwErrno(errno);
    }
    return fd;
}

std::optional<std::string> readBounded(int fd, std::size_t most) {
    // One byte more than allowed is asked for, which is enough to tell a full file from one too
    // large: with most = 10, ten bytes are returned whole, while an eleventh makes the result
    // empty.
    std::string text = readUpTo(fd, 0, most + 1);
    if (text.size() > most) {
        return std::nullopt;
    }
    return text;
}

void writeAllAt(int fd, std::int64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno(errno);
        }
        // A short count moves both the data and the offset: if 4 of 10 bytes go out at offset 100,
        // the next call writes the remaining 6 at 104.
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::size_t readUpTo(int fd, std::int64_t offset, char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, out + got, n - got, offset + static_cast<std::int64_t>(got));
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

std::string readUpTo(int fd, std::int64_t offset, std::size_t n) {
    // The string is made at full size for pread to fill, then cut to what arrived, so no padding
    // NULs remain.
    std::string out(n, '\0');
    out.resize(readUpTo(fd, offset, out.data(), n));
    return out;
}

std::string readToEnd(int fd) {
    std::string out;
    char chunk[65536];
    for (;;) {
        ssize_t r = ::read(fd, chunk, sizeof chunk);
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno(errno);
        }
        if (r == 0) {
            return out;
        }
        out.append(chunk, static_cast<std::size_t>(r));
    }
}

}  // namespace dos
