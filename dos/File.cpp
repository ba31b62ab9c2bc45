/*
 * Implements an open DOS file over one host descriptor, with a sequential position and a
 * read-ahead buffer. pos_ is where the next sequential byte is read or written; it is kept here
 * and not in the descriptor, since transfers use explicit offsets. getByte moves pos_ and
 * bufferPos_ together, while writes, seek and truncate end with dropBuffer so that stale bytes are
 * not served. Reads and writes first pass requireReading or requireWriting, which refuse a closed
 * file or a wrong mode.
 */
#include "dos/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "dos/DosError.h"
#include "dos/Fd.h"

namespace dos {

namespace {

constexpr std::size_t readAhead = 64 * 1024;

[[nodiscard]] int flagsFor(File::Mode mode) {
    switch (mode) {
        case File::Mode::input:
            return O_RDONLY;
        case File::Mode::output:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case File::Mode::append:
            // O_APPEND is left out because on Linux it makes pwrite ignore its offset; the
            // constructor sets pos_ to the file size instead.
            return O_WRONLY | O_CREAT;
        case File::Mode::random:
            break;
    }
    return O_RDWR | O_CREAT;
}

// A random file the host lets us only read still serves its records; writing then fails
// with "Permission denied". Only regular files open: anything else at the name fails at once.
[[nodiscard]] Fd openFor(const std::filesystem::path& host, File::Mode mode, bool& writable) {
    writable = mode != File::Mode::input;
    try {
        return openRegular(host.c_str(), flagsFor(mode));
    } catch (const DosError& e) {
        if (mode != File::Mode::random || e.code() != ErrorCode::PermissionDenied) {
            throw;
        }
    }
    // The second try drops O_CREAT and write access, so it succeeds only on an existing file that
    // may be read.
    Fd fd = openRegular(host.c_str(), O_RDONLY);
    writable = false;
    return fd;
}

[[nodiscard]] std::int64_t sizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throwErrno(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        throw DosError(ErrorCode::PathFileAccessError);
    }
    return st.st_size;
}

void checkOffset(std::int64_t offset) {
    if (offset < 0) {
        throw DosError(ErrorCode::BadRecordNumber);
    }
}

}  // namespace

File::File(const FileSystem& fs, std::string_view dosPath, Mode mode) : mode_(mode) {
    // The local Fd keeps the descriptor until sizeOf has succeeded: if that throws, ~File does not
    // run for the unfinished object, and fd closes it.
    Fd fd = openFor(fs.toHost(dosPath), mode, writable_);
    const std::int64_t size = sizeOf(fd.get());
    if (mode == Mode::append) {
        pos_ = size;
    }
    fd_ = fd.release();
}

File::File(File&& other) noexcept
    : mode_(other.mode_),
      writable_(other.writable_),
      fd_(std::exchange(other.fd_, -1)),
      pos_(other.pos_),
      buffer_(std::move(other.buffer_)),
      bufferPos_(other.bufferPos_),
      bufferStart_(other.bufferStart_) {
    // A moved-from string may still hold characters, so the source's buffer is cleared explicitly.
    other.dropBuffer();
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        mode_ = other.mode_;
        writable_ = other.writable_;
        fd_ = std::exchange(other.fd_, -1);
        pos_ = other.pos_;
        buffer_ = std::move(other.buffer_);
        bufferPos_ = other.bufferPos_;
        bufferStart_ = other.bufferStart_;
        other.dropBuffer();
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::int64_t File::length() const {
    if (fd_ < 0) {
        throw DosError(ErrorCode::BadFileNameOrNumber);
    }
    return sizeOf(fd_);
}

bool File::atEnd() const {
    requireReading();
    // Unread buffered bytes answer without a system call; otherwise the size is asked afresh, so a
    // file that has grown is no longer at its end.
    return bufferPos_ >= buffer_.size() && pos_ >= sizeOf(fd_);
}

std::string File::readAt(std::int64_t offset, std::size_t n) const {
    requireReading();
    checkOffset(offset);
    return readUpTo(fd_, offset, n);
}

void File::writeAt(std::int64_t offset, std::string_view bytes) {
    requireWriting();
    checkOffset(offset);
    writeAllAt(fd_, offset, bytes);
    dropBuffer();
}

void File::write(std::string_view bytes) {
    requireWriting();
    writeAllAt(fd_, pos_, bytes);
    // pos_ moves before dropBuffer, which copies it into bufferStart_.
    pos_ += static_cast<std::int64_t>(bytes.size());
    dropBuffer();
}

void File::seek(std::int64_t offset) {
    if (fd_ < 0) {
        throw DosError(ErrorCode::BadFileNameOrNumber);
    }
    checkOffset(offset);
    pos_ = offset;
    dropBuffer();
}

void File::truncate(std::int64_t length) {
    requireWriting();
    checkOffset(length);
    while (::ftruncate(fd_, length) != 0) {
        if (errno != EINTR) {
            throwErrno(errno);
        }
    }
    // pos_ itself stays put, even when it now lies beyond the new end.
    dropBuffer();
}

void File::sync() {
    requireWriting();
    // A file system that cannot sync (a pipe's, some FUSE ones) has nothing more to give.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        throwErrno(errno);
    }
}

void File::close() {
    if (fd_ < 0) {
        return;
    }
    // fd_ is -1 before the close is tried, so a reported error leaves the object closed and the
    // destructor does not close the number again.
    Fd fd(std::exchange(fd_, -1));
    dropBuffer();
    if (int err = fd.close(); err != 0) {
        throwErrno(err);
    }
}

void File::requireReading() const {
    if (fd_ < 0) {
        throw DosError(ErrorCode::BadFileNameOrNumber);
    }
    if (mode_ == Mode::output || mode_ == Mode::append) {
        throw DosError(ErrorCode::BadFileMode);
    }
}

void File::requireWriting() const {
    if (fd_ < 0) {
        throw DosError(ErrorCode::BadFileNameOrNumber);
    }
    if (mode_ == Mode::input) {
        throw DosError(ErrorCode::BadFileMode);
    }
    if (!writable_) {
        throw DosError(ErrorCode::PermissionDenied);
    }
}

void File::dropBuffer() {
    buffer_.clear();
    bufferPos_ = 0;
    bufferStart_ = pos_;
}

bool File::fillBuffer() {
    buffer_ = readUpTo(fd_, pos_, readAhead);
    bufferStart_ = pos_;
    bufferPos_ = 0;
    return !buffer_.empty();
}

int File::peekByte() {
    if (bufferPos_ >= buffer_.size() && !fillBuffer()) {
        return -1;
    }
    // The cast keeps byte 255 at 255; as a signed char it would read as -1, the mark for the end
    // of the file.
    return static_cast<unsigned char>(buffer_[bufferPos_]);
}

int File::getByte() {
    int c = peekByte();
    if (c >= 0) {
        ++bufferPos_;
        ++pos_;
    }
    return c;
}

}  // namespace dos
