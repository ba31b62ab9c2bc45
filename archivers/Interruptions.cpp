#include "archivers/Interruptions.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace archivers {

namespace {

constexpr std::array interruptions{SIGINT, SIGTERM, SIGHUP};
// A mapped archive that another program cuts short under us: the run ends as by a signal,
// its files removed all the same. Never held: it is the run's own access that raises it.
constexpr int cutShort = SIGBUS;

// What the handler may touch: fixed slots written only while the signals are blocked.
struct Slot {
    volatile sig_atomic_t used = 0;
    int directoryFd = -1;
    char name[256] = {};
};
std::array<Slot, 4> slots;

// The append under way, if any: the archive to cut back before its intent goes.
struct AppendSlot {
    volatile sig_atomic_t used = 0;
    int archiveFd = -1;
    off_t oldLength = 0;
    int directoryFd = -1;
    char intent[256] = {};
};
AppendSlot append;
bool held = false;

// Only async-signal-safe calls: the handler runs it too.
[[nodiscard]] bool cutBack(int archiveFd, off_t length, int directoryFd, const char* intent) {
    if (::ftruncate(archiveFd, length) != 0 || ::fdatasync(archiveFd) != 0) {
        return false;
    }
    ::unlinkat(directoryFd, intent, 0);
    return true;
}

[[nodiscard]] sigset_t interruptionSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : interruptions) {
        sigaddset(&set, signal);
    }
    return set;
}

extern "C" void removeAndEnd(int signal) {
    const int saved = errno;
    if (append.used != 0) {
        (void)cutBack(append.archiveFd, append.oldLength, append.directoryFd, append.intent);
    }
    for (const Slot& slot : slots) {
        if (slot.used != 0) {
            ::unlinkat(slot.directoryFd, slot.name, 0);
        }
    }
    errno = saved;
    // The handler was installed to reset itself: raised again, the signal ends the run once
    // the handler returns.
    ::raise(signal);
}

}  // namespace

namespace detail {

BlockedSignals::BlockedSignals() {
    const sigset_t set = interruptionSet();
    ::sigprocmask(SIG_BLOCK, &set, &before_);
}

BlockedSignals::~BlockedSignals() {
    if (!held) {
        ::sigprocmask(SIG_SETMASK, &before_, nullptr);
    }
}

}  // namespace detail

void removeTemporariesOnInterruption() {
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : interruptions) {
        // A signal the caller ignores (nohup) stays ignored.
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
    ::sigaction(cutShort, &action, nullptr);
}

void holdInterruptions() {
    const sigset_t set = interruptionSet();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    held = true;
}

AppendGuard::AppendGuard(int archiveFd, std::uint64_t oldLength, int directoryFd,
                         std::string_view intent)
    : archiveFd_(archiveFd), oldLength_(oldLength), directoryFd_(directoryFd), intent_(intent) {
    if (intent.size() >= sizeof(AppendSlot::intent)) {
        throw std::length_error("intent name");
    }
    const detail::BlockedSignals blocked;
    append.archiveFd = archiveFd;
    append.oldLength = static_cast<off_t>(oldLength);
    append.directoryFd = directoryFd;
    std::memcpy(append.intent, intent.data(), intent.size());
    append.intent[intent.size()] = '\0';
    append.used = 1;
}

AppendGuard::~AppendGuard() {
    if (active_) {
        const detail::BlockedSignals blocked;
        (void)cutBack(archiveFd_, static_cast<off_t>(oldLength_), directoryFd_, intent_.c_str());
        append.used = 0;
    }
}

int AppendGuard::commit() {
    holdInterruptions();
    append.used = 0;
    active_ = false;
    return ::unlinkat(directoryFd_, intent_.c_str(), 0) == 0 ? 0 : errno;
}

Temporary::Temporary(int directoryFd, std::string_view name) {
    if (name.size() >= sizeof(Slot::name)) {
        throw std::length_error("temporary name");
    }
    const detail::BlockedSignals blocked;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        if (slot.used == 0) {
            slot.directoryFd = directoryFd;
            std::memcpy(slot.name, name.data(), name.size());
            slot.name[name.size()] = '\0';
            slot.used = 1;
            slot_ = static_cast<int>(i);
            return;
        }
    }
    throw std::length_error("temporaries");
}

Temporary::Temporary(Temporary&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

Temporary& Temporary::operator=(Temporary&& other) noexcept {
    if (this != &other) {
        forget();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

Temporary::~Temporary() {
    forget();
}

void Temporary::forget() {
    if (slot_ >= 0) {
        const detail::BlockedSignals blocked;
        slots[static_cast<std::size_t>(slot_)].used = 0;
        slot_ = -1;
    }
}

}  // namespace archivers
