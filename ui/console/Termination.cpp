#include "ui/console/Termination.h"

#include <unistd.h>

#include <csignal>

namespace ui {

namespace {

// The one thing a signal handler may set: the program's own state, in static storage.
volatile std::sig_atomic_t requested = 0;

}  // namespace

void RequestTermination(int signal) noexcept {
    if (requested == 0) {
        requested = signal;
    }
}

int TerminationRequested() noexcept {
    return requested;
}

void ThrowIfTerminationRequested() {
    if (const int signal = requested; signal != 0) {
        throw Terminated{signal};
    }
}

void EndBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

}  // namespace ui
