/*
 * Serves small reads of a file from one buffered window and calls pread only when a request falls
 * outside it. read() trims the request to the file's end, then has fill() move the window there
 * and load it completely or fail.
 */
#include "archivers/WindowReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace archivers {

namespace {

constexpr std::size_t wide = 64 * 1024;
constexpr std::size_t narrow = 512;

}  // namespace

WindowReader::WindowReader(int fd, std::uint64_t fileSize) : fd_(fd), fileSize_(fileSize) {}

std::optional<Bytes> WindowReader::read(std::uint64_t at, std::size_t size) {
    at = std::min(at, fileSize_);
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, fileSize_ - at));
    const bool inside = at >= start_ && at + size <= start_ + filled_;
    if (!inside) {
        // Reading on from just past the window's end is a pass through the file: a wide window.
        const bool pass = at >= start_ && at - start_ < filled_ + narrow;
        // Before the first fill start_ and filled_ are 0, so a first read below offset 512 counts
        // as a pass too.
        if (!fill(at, std::max(size, pass ? wide : narrow))) {
            return std::nullopt;
        }
    }
    return Bytes(buffer_.data() + (at - start_), size);
}

bool WindowReader::fill(std::uint64_t at, std::size_t size) {
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, fileSize_ - at));
    if (buffer_.size() < size) {
        buffer_.resize(size);
    }
    // filled_ restarts at 0 and grows with each pread, so after a failure the window still claims
    // only bytes really read.
    start_ = at;
    filled_ = 0;
    while (filled_ < size) {
        const ssize_t n = ::pread(fd_, buffer_.data() + filled_, size - filled_,
                                  static_cast<off_t>(at + filled_));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;  // the file shrank under us
            }
            return false;
        }
        filled_ += static_cast<std::size_t>(n);
        fetched_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace archivers
