/*
 * Runs a guard in child processes on a pseudo-terminal and judges it from outside, since a signal
 * that kills the process cannot be checked from within. The child switches its terminal to raw
 * mode, arms the guard and raises a signal; the parent then looks at the exit status or signal,
 * the bytes written and the terminal modes left behind. The last test needs no child, because it
 * just compares signal actions.
 */
#include "ui/terminal/TerminalGuard.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/ui/terminal/PtyChild.h"
#include "ui/console/Termination.h"
#include "ui/terminal/ResizeSignal.h"

namespace ui::term {
namespace {

// In a child on a pseudo-terminal: the terminal is put in raw mode under a guard, then `end`
// runs. The parent sees the child's end and what reached the terminal.
template <typename End>
PtyChild::Outcome guardedChild(End end, bool disarm = false) {
    return PtyChild::run([&](int tty) {
        // The crash signals raised here would otherwise be able to leave core files behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        termios saved{};
        ::tcgetattr(tty, &saved);
        termios raw = saved;
        ::cfmakeraw(&raw);
        ::tcsetattr(tty, TCSANOW, &raw);
        // The guard gets the modes read before cfmakeraw, as those are what it has to put back.
        TerminalGuard guard(tty, saved);
        guard.setLeaveBytes("<leave>");
        if (disarm) {
            guard.disarm();
        }
        end();
        // Reached when `end` returns, so a status of 3 means that the signal did not end the
        // child.
        return 3;
    });
}

TEST(TerminalGuard, AQuitOrACrashLeavesTheTerminalAsTheUserHadIt) {
    for (int sig : {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
        const PtyChild::Outcome outcome = guardedChild([sig] { std::raise(sig); });
        EXPECT_TRUE(outcome.signalled) << "signal " << sig;
        // Restoring the terminal must not turn the death by signal into an ordinary exit.
        EXPECT_EQ(outcome.signal, sig);
        EXPECT_NE(outcome.output.find("<leave>"), std::string::npos) << "signal " << sig;
        // cfmakeraw cleared ICANON and ECHO, so finding them set shows that the saved modes were
        // put back.
        EXPECT_TRUE(outcome.modesAfter.c_lflag & ICANON) << "signal " << sig;
        EXPECT_TRUE(outcome.modesAfter.c_lflag & ECHO) << "signal " << sig;
    }
}

// A request to end is held for the next wait for the user, which the resize pipe wakes; the
// terminal is left to the ordinary way out.
TEST(TerminalGuard, ARequestToEndIsHeldForTheNextWait) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const PtyChild::Outcome outcome = guardedChild([sig] {
            // The pipe must exist before the signal is raised, or there would be nothing to wake.
            const ResizeSignal resize;
            std::raise(sig);
            const bool woken = drainPipe(resize.fd());
            // _Exit runs no destructors, so a "<leave>" in the output could come only from the
            // handling of the signal. Status 40 needs both the recorded signal and the wake-up.
            std::_Exit(ui::TerminationRequested() == sig && woken ? 40 : 41);
        });
        EXPECT_FALSE(outcome.signalled) << "signal " << sig;
        EXPECT_EQ(outcome.status, 40) << "signal " << sig;
        EXPECT_EQ(outcome.output.find("<leave>"), std::string::npos) << "signal " << sig;
    }
}

TEST(TerminalGuard, AnAbortIsReportedAsOne) {
    const PtyChild::Outcome outcome = guardedChild([] { std::abort(); });
    EXPECT_TRUE(outcome.signalled);
    EXPECT_EQ(outcome.signal, SIGABRT);
    EXPECT_NE(outcome.output.find("<leave>"), std::string::npos);
}

TEST(TerminalGuard, AnIgnoredSignalStaysIgnored) {
    const PtyChild::Outcome outcome = PtyChild::run([](int tty) {
        // The signal is ignored before the guard is built, so the guard has to respect an action
        // it finds in place.
        std::signal(SIGHUP, SIG_IGN);
        termios saved{};
        ::tcgetattr(tty, &saved);
        TerminalGuard guard(tty, saved);
        std::raise(SIGHUP);
        return 7;
    });
    EXPECT_FALSE(outcome.signalled);
    EXPECT_EQ(outcome.status, 7);
}

TEST(TerminalGuard, DisarmedItLeavesTheTerminalAlone) {
    const PtyChild::Outcome outcome = guardedChild([] { std::raise(SIGQUIT); }, true);
    EXPECT_TRUE(outcome.signalled);
    EXPECT_EQ(outcome.signal, SIGQUIT);
    EXPECT_EQ(outcome.output.find("<leave>"), std::string::npos);
    // Raw mode is still on: the signal killed the child and nothing put the modes back.
    EXPECT_FALSE(outcome.modesAfter.c_lflag & ICANON);
}

TEST(TerminalGuard, ThePreviousActionsComeBack) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        termios saved{};
        // With -1 there is no terminal to touch. The inner block destroys the guard before the
        // action is read again.
        TerminalGuard guard(-1, saved);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace ui::term
