#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <string_view>

namespace ui::term {

// Puts the terminal back when a signal ends the program. A request to end (SIGTERM, SIGINT,
// SIGHUP) is held (ui::RequestTermination) until the program next waits for the user, which
// then unwinds: the step in progress finishes, what it started is completed or undone, and the
// terminal is put back on the ordinary way out before the program ends by that signal. SIGQUIT
// and a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) end it at once: the handler writes the
// bytes that leave full-screen mode, restores the saved terminal modes and re-raises the signal
// with its default action, so the exit status still tells what happened. Only
// async-signal-safe calls run in the handlers. One guard at a time.
class TerminalGuard {
public:
    // construction
    // fd: the terminal; saved: its modes as the user had them.
    TerminalGuard(int fd, const termios& saved);
    ~TerminalGuard();
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

    // operations
    // What the handler writes before it restores the modes: mouse reporting off, attributes
    // reset, cursor visible, the alternate screen left. At most leaveBytesCapacity bytes
    // are kept.
    void setLeaveBytes(std::string_view bytes);
    // From here on the handler leaves the terminal alone (it has been restored normally).
    void disarm();

    static constexpr std::size_t leaveBytesCapacity = 256;

private:
    static constexpr std::array<int, 9> signals_ = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV,
                                                    SIGABRT, SIGBUS, SIGFPE, SIGILL};
    std::array<struct sigaction, signals_.size()> previous_{};
};

}  // namespace ui::term
