#include "ui/terminal/FrameOutput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "dos/DosError.h"

namespace ui::term {

FrameOutput::FrameOutput() {
    fd_ = ::memfd_create("morak-frame", MFD_CLOEXEC);
    if (fd_ < 0) {
        dos::throwErrno(errno);
    }
    file_ = ::fdopen(fd_, "w");
    if (file_ == nullptr) {
        // Kept before the close, which may change errno.
        const int err = errno;
        ::close(fd_);
        dos::throwErrno(err);
    }
    frame_.reserve(64 * 1024);
}

FrameOutput::~FrameOutput() {
    // Closes fd_ too, which the stream took over.
    std::fclose(file_);
}

std::size_t FrameOutput::sendTo(int terminalFd) {
    const off_t length = ::lseek(fd_, 0, SEEK_CUR);
    if (length <= 0) {
        return 0;
    }
    frame_.resize(static_cast<std::size_t>(length));
    std::size_t got = 0;
    while (got < frame_.size()) {
        const ssize_t n =
            ::pread(fd_, frame_.data() + got, frame_.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    frame_.resize(got);
    // Only to give the memory back: a frame's length is where its writing ended, so bytes an
    // earlier, longer frame left past it are never read.
    [[maybe_unused]] const int freed = ::ftruncate(fd_, 0);
    (void)::lseek(fd_, 0, SEEK_SET);
    std::size_t sent = 0;
    while (sent < frame_.size()) {
        const ssize_t n = ::write(terminalFd, frame_.data() + sent, frame_.size() - sent);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // a terminal gone: the input side notices and ends the program
        }
        sent += static_cast<std::size_t>(n);
    }
    return sent;
}

}  // namespace ui::term
