/*
 * Forks a child onto a new pseudo-terminal, runs the body there and gathers its output, its end
 * and the modes it leaves. The parent reads while the child runs, since a child that filled the
 * terminal's buffer would block and never end.
 */
#include "tests/ui/terminal/PtyChild.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace ui::term {

namespace {

// setsid comes first because only a session leader can take a controlling terminal. _exit skips
// the exit handlers and buffered output copied from the test program.
[[noreturn]] void runChild(int tty, const std::function<int(int)>& body) {
    ::setsid();
    ::ioctl(tty, TIOCSCTTY, 0);
    // Standard input is the terminal, as for a program started in it.
    ::dup2(tty, STDIN_FILENO);
    int status = 100;
    try {
        status = body(tty);
    } catch (...) {
        status = 101;
    }
    ::_exit(status);
}

// Needs a non-blocking master, so that read fails once nothing is left and the loop returns.
void readAvailable(int master, std::string& out) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

}  // namespace

PtyChild::Outcome PtyChild::run(const std::function<int(int tty)>& body) {
    int master = -1, tty = -1;
    winsize size{25, 80, 0, 0};
    if (::openpty(&master, &tty, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        runChild(tty, body);
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    // The parent keeps the terminal open, so it can read the modes the child left.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    Outcome outcome;
    for (bool ended = false; !ended;) {
        // Built anew each time round, so revents is zero after an interrupted poll and does not
        // end the loop.
        pollfd fds[2] = {{master, POLLIN, 0}, {pidFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            break;
        }
        readAvailable(master, outcome.output);
        ended = (fds[1].revents & POLLIN) != 0;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Picks up what the child sent after the last read in the loop.
    readAvailable(master, outcome.output);
    ::tcgetattr(tty, &outcome.modesAfter);
    ::close(pidFd);
    ::close(master);
    ::close(tty);
    outcome.signalled = WIFSIGNALED(status);
    outcome.signal = outcome.signalled ? WTERMSIG(status) : 0;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

}  // namespace ui::term
