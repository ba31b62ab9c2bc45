#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archivers/StatusChannel.h"
#include "dos/LockWait.h"

namespace archivers {

// What a tool is doing at the moment ("opening HRY.ZIP"), so that a failure can say where it
// happened: the one-line reason is this step followed by the failure's standard text (names
// in a step are marked with named(), see Reason.h). A note is what a run that did its work
// still has to say (the directory could not be synced). How much of its input a long step has
// read goes to MORAK's status channel, when there is one, and so does a wait for an archive's
// lock that another run holds, which a run in MORAK itself asks of its LockWait.
class Progress {
public:
    // construction
    Progress() = default;
    explicit Progress(const StatusChannel& channel) : channel_(&channel) {}

    // queries
    [[nodiscard]] const std::string& step() const { return step_; }
    [[nodiscard]] const std::vector<std::string>& notes() const { return notes_; }

    // operations
    void now(std::string step) { step_ = std::move(step); }
    void note(std::string text) { notes_.push_back(std::move(text)); }
    // done of total bytes of the input read: "progress P" on the channel when the percentage
    // has changed, at most about ten times a second.
    void read(std::uint64_t done, std::uint64_t total);
    // A run in MORAK's own process asks its waits of this (the windows' box, the command line's
    // patience), as MORAK's own locks do; a tool has none, and waits as long as it takes.
    void askWaitsOf(dos::LockWait* wait) { lockWait_ = wait; }
    [[nodiscard]] bool asksWaits() const { return lockWait_ != nullptr; }
    // A wait for the lock on name (the archive as it is shown), which another run holds, asked
    // as soon as it is found taken (waited zero) and again as long as it stays taken: "waiting
    // NAME" on the channel at the first; then the answer of the LockWait, which waits a little
    // itself, or true without one.
    [[nodiscard]] bool keepWaiting(std::string_view name, std::chrono::milliseconds waited);
    // The lock came after a wait: "locked" on the channel.
    void waitEnded();

private:
    std::string step_;
    std::vector<std::string> notes_;
    const StatusChannel* channel_ = nullptr;
    dos::LockWait* lockWait_ = nullptr;
    int sentPercent_ = -1;
    std::chrono::steady_clock::time_point sentAt_{};
};

}  // namespace archivers
