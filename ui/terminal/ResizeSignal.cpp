/*
 * Turns a change of terminal size into a byte in a pipe that a poll loop can wait on. The handler
 * writes to the pipe through a static descriptor, and drainPipe empties it, so several signals can
 * end as one wake-up.
 */
#include "ui/terminal/ResizeSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "dos/DosError.h"

namespace ui::term {

namespace {

// The handler reaches the pipe through static storage; only the live ResizeSignal sets it.
volatile std::sig_atomic_t resizeWriteFd = -1;

void onResize(int) {
    const int savedErrno = errno;
    const int fd = resizeWriteFd;
    if (fd >= 0) {
        const char byte = 'w';
        // A full pipe already holds a wake-up: losing this byte loses nothing.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    // The interrupted code may be about to read errno after its own call.
    errno = savedErrno;
}

}  // namespace

ResizeSignal::ResizeSignal() {
    if (resizeWriteFd >= 0) {
        throw std::logic_error("only one resize signal at a time");
    }
    int fds[2];
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and drainPipe stops once
    // it is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        dos::throwErrno(errno);
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
    // Set before the handler is installed, so the first signal already finds the pipe.
    resizeWriteFd = writeFd_;
    struct sigaction action {};
    action.sa_handler = onResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &action, &previous_);
}

ResizeSignal::~ResizeSignal() {
    ::sigaction(SIGWINCH, &previous_, nullptr);
    // Cleared before the close, so the handler cannot write to a descriptor number that is reused.
    resizeWriteFd = -1;
    ::close(readFd_);
    ::close(writeFd_);
}

bool drainPipe(int fd) {
    bool any = false;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return any;
    }
}

}  // namespace ui::term
