#pragma once

#include <signal.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "archivers/AppendIntent.h"

namespace archivers {

// A run interrupted by SIGINT, SIGTERM or SIGHUP (closing the terminal sends it) first puts an
// archive it was appending to back as it was (see AppendGuard) and removes the files it was still
// writing, then ends by that signal as it would have; so does a run whose mapped archive
// another program cuts short (SIGBUS). Installs the handlers; every tool calls it once at its
// start.
void removeTemporariesOnInterruption();

// From here to its end the run has made its change: an interruption could only make the exit
// status lie, so the three signals wait and are dropped when the run ends.
void holdInterruptions();

// A file of this run that an interruption removes, registered from construction until it is
// forgotten (it has its real name, or it is gone) or destroyed. The directory stays open
// meanwhile: the name is relative to it.
class Temporary {
public:
    // construction
    Temporary() = default;
    Temporary(int directoryFd, std::string_view name);
    Temporary(Temporary&& other) noexcept;
    Temporary& operator=(Temporary&& other) noexcept;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary();

    // queries
    [[nodiscard]] bool active() const { return slot_ >= 0; }

    // operations
    void forget();

private:
    int slot_ = -1;
};

// An append under way: until it is committed, an interruption or the end of this object's
// scope puts the old archive back (the saved directory written back over what the append wrote,
// once it has begun to write over it), cuts the archive to its old length, syncs it, and only
// then removes the append's intent file; an undo that fails leaves the intent for the next run.
class AppendGuard {
public:
    // construction
    AppendGuard(int archiveFd, const AppendIntent& intent, int directoryFd, std::string_view name);
    AppendGuard(const AppendGuard&) = delete;
    AppendGuard& operator=(const AppendGuard&) = delete;
    ~AppendGuard();

    // operations
    // The saved copy of the directory is on the disk: the append writes over the old one now.
    void writingOver();
    // The append is on the disk: from here on an interruption waits, and the intent goes.
    // Returns 0 or the errno of the intent's removal.
    [[nodiscard]] int commit();

private:
    int directoryFd_;
    std::string intent_;
    bool active_ = true;
};

// Copies size bytes of the file from offset from to offset to (the two never overlap), inside
// the kernel where it can; false with errno set on failure. Safe in a signal handler.
[[nodiscard]] bool copyWithin(int fd, std::uint64_t from, std::uint64_t to, std::uint64_t size);

namespace detail {
// Blocks the three signals for its lifetime, nesting: the end restores what was blocked before.
class BlockedSignals {
public:
    BlockedSignals();
    ~BlockedSignals();
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t before_;  // what was blocked before
};
}  // namespace detail

// Runs make with the three signals blocked, so that a file is created and registered as one
// step: an interruption in between would leave it behind.
template <class Make>
auto withInterruptionsBlocked(Make make) -> decltype(make()) {
    const detail::BlockedSignals blocked;
    return make();
}

}  // namespace archivers
