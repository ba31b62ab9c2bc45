#pragma once

#include <csignal>

namespace ui::term {

// Turns SIGWINCH into a readable file descriptor (a self-pipe), so the input loop can wait on
// the terminal and on a resize at once. One at a time; the previous action comes back when it
// ends.
class ResizeSignal {
public:
    // construction
    ResizeSignal();
    ~ResizeSignal();
    ResizeSignal(const ResizeSignal&) = delete;
    ResizeSignal& operator=(const ResizeSignal&) = delete;

    // queries
    // Readable after the terminal changed size.
    [[nodiscard]] int fd() const { return readFd_; }

private:
    int readFd_ = -1;
    int writeFd_ = -1;
    struct sigaction previous_ {};
};

// Reads all that is waiting on a non-blocking descriptor; whether there was anything.
bool drainPipe(int fd);

}  // namespace ui::term
