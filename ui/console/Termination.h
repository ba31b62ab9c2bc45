#pragma once

namespace ui {

// A request to end the program that came as a signal (a hang-up, SIGTERM, SIGINT). The program
// is never cut off in the middle of a step: the request is held until it next waits for the
// user, and that wait ends by throwing Terminated, so that every scope on the way out undoes
// or finishes what it must (an add or a remove completed or taken back, a file set aside for
// a view put back). main then puts the terminal back and ends by the same signal.
struct Terminated {
    int signal = 0;
};

// Notes the request; async-signal-safe, for a signal handler.
void RequestTermination(int signal) noexcept;
// The signal of a request not yet acted on, or 0.
[[nodiscard]] int TerminationRequested() noexcept;
// Throws Terminated when a request is pending.
void ThrowIfTerminationRequested();
// Ends the program as the signal would have without our handler, so the exit status tells
// what happened.
[[noreturn]] void EndBySignal(int signal);

}  // namespace ui
