#include "ui/terminal/TerminalGuard.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "ui/console/Termination.h"

namespace ui::term {

namespace {

// A signal handler can reach nothing but static storage: this is what it restores. Only the
// one live guard writes it, and the handler only reads it.
struct RestoreState {
    volatile std::sig_atomic_t fd = -1;
    volatile std::sig_atomic_t leaveLength = 0;
    char leaveBytes[TerminalGuard::leaveBytesCapacity] = {};
    termios saved{};
};

RestoreState restoreState;
bool guardLive = false;

void writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

void restoreAndReraise(int sig) {
    const int savedErrno = errno;
    const int fd = restoreState.fd;
    if (fd >= 0) {
        writeAll(fd, restoreState.leaveBytes, static_cast<std::size_t>(restoreState.leaveLength));
        ::tcsetattr(fd, TCSANOW, &restoreState.saved);
    }
    errno = savedErrno;
    // The action is back to the default (SA_RESETHAND): the signal ends the program as it
    // would have without us, once this handler returns.
    ::raise(sig);
}

// A request to end (a hang-up, SIGTERM, SIGINT) is held until the program next waits for the
// user, so the step it is in finishes and what it started is completed or undone first. The
// input loop wakes for a resize: raising one ends the wait, at the cost of one redraw.
void holdForTheNextWait(int sig) {
    const int savedErrno = errno;
    ui::RequestTermination(sig);
    ::raise(SIGWINCH);
    errno = savedErrno;
}

[[nodiscard]] bool isHeld(int sig) {
    return sig == SIGTERM || sig == SIGINT || sig == SIGHUP;
}

}  // namespace

TerminalGuard::TerminalGuard(int fd, const termios& saved) {
    if (guardLive) {
        throw std::logic_error("only one terminal guard at a time");
    }
    guardLive = true;
    restoreState.leaveLength = 0;
    restoreState.saved = saved;
    restoreState.fd = fd;
    struct sigaction crash {};
    crash.sa_handler = restoreAndReraise;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND;
    struct sigaction held {};
    held.sa_handler = holdForTheNextWait;
    sigemptyset(&held.sa_mask);
    held.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < signals_.size(); ++i) {
        ::sigaction(signals_[i], nullptr, &previous_[i]);
        // A signal the user chose to ignore (nohup) stays ignored.
        if (previous_[i].sa_handler != SIG_IGN) {
            ::sigaction(signals_[i], isHeld(signals_[i]) ? &held : &crash, nullptr);
        }
    }
}

TerminalGuard::~TerminalGuard() {
    for (std::size_t i = 0; i < signals_.size(); ++i) {
        ::sigaction(signals_[i], &previous_[i], nullptr);
    }
    disarm();
    guardLive = false;
}

void TerminalGuard::setLeaveBytes(std::string_view bytes) {
    const std::size_t length = std::min(bytes.size(), leaveBytesCapacity);
    restoreState.leaveLength = 0;
    std::memcpy(restoreState.leaveBytes, bytes.data(), length);
    restoreState.leaveLength = static_cast<std::sig_atomic_t>(length);
}

void TerminalGuard::disarm() {
    restoreState.fd = -1;
}

}  // namespace ui::term
