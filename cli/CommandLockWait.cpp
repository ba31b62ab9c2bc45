/*
 * Decides, each time it is asked about a held lock, whether to go on: it announces the wait, gives
 * up on timeout or on a held signal, and otherwise sleeps briefly and returns true. It keeps no
 * count; the caller passes in the time waited so far.
 */
#include "cli/CommandLockWait.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <exception>
#include <string>

namespace cli {

namespace {

constexpr std::chrono::milliseconds kLookEvery{100};

[[nodiscard]] std::string LockedFileName(std::string_view name) {
    return name == "." ? std::string("the catalogue directory") : std::string(name);
}

// A signal stays pending only while it is blocked, so this sees one only while the command holds
// it; a failed sigpending counts as none.
[[nodiscard]] bool EndRequested() {
    sigset_t pending;
    sigemptyset(&pending);
    if (::sigpending(&pending) != 0) {
        return false;
    }
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 ||
           sigismember(&pending, SIGHUP) == 1;
}

}  // namespace

bool CommandLockWait::keepWaiting(std::string_view name, std::chrono::milliseconds waited) {
    const std::string seconds =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience_).count());
    if (waited.count() == 0) {
        say("morak: " + LockedFileName(name) +
            " is locked by another run: waiting for it, at most " + seconds + " s");
    }
    if (waited >= patience_ || EndRequested()) {
        say("morak: gave up waiting for " + LockedFileName(name));
        return false;
    }
    // Never beyond the patience: with 60 s allowed and 59950 ms waited, it sleeps 50 ms.
    const auto pause = std::min(kLookEvery, patience_ - waited);
    const timespec delay{
        0, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(pause).count())};
    ::nanosleep(&delay, nullptr);
    return true;
}

void CommandLockWait::say(const std::string& line) {
    try {
        err_ << line << "\n";
        err_.flush();
    } catch (const std::exception&) {
        // Standard error gone: the wait goes on as it would have.
    }
}

}  // namespace cli
