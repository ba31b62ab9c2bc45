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

// The append under way, if any: what to put back before its intent goes.
struct AppendSlot {
    volatile sig_atomic_t used = 0;
    volatile sig_atomic_t writingOver = 0;
    int archiveFd = -1;
    off_t oldLength = 0;
    std::uint64_t directoryAt = 0;
    std::uint64_t savedAt = 0;
    int directoryFd = -1;
    char intent[256] = {};
};
AppendSlot append;
bool held = false;

// Only async-signal-safe calls: the handler runs it too. The saved directory goes back and is
// on the disk before the copy is cut away with the rest.
[[nodiscard]] bool undoAppend(const AppendSlot& slot) {
    const std::uint64_t tail = static_cast<std::uint64_t>(slot.oldLength) - slot.directoryAt;
    if (slot.writingOver != 0 &&
        (!copyWithin(slot.archiveFd, slot.savedAt, slot.directoryAt, tail) ||
         ::fdatasync(slot.archiveFd) != 0)) {
        return false;
    }
    // The old archive lies in place on the disk: a cut that the disk loses leaves a saved copy
    // that describes itself, which the next run cuts away.
    if (::ftruncate(slot.archiveFd, slot.oldLength) != 0) {
        return false;
    }
    (void)::fdatasync(slot.archiveFd);
    ::unlinkat(slot.directoryFd, slot.intent, 0);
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
        (void)undoAppend(append);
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

bool copyWithin(int fd, std::uint64_t from, std::uint64_t to, std::uint64_t size) {
    auto in = static_cast<loff_t>(from);
    auto out = static_cast<loff_t>(to);
    while (size > 0) {
        const ssize_t n = ::copy_file_range(fd, &in, fd, &out, static_cast<std::size_t>(size), 0);
        if (n > 0) {
            size -= static_cast<std::uint64_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                   errno == EOPNOTSUPP) {
            break;
        } else {
            return false;
        }
    }
    // Through a buffer of the handler's own where the kernel cannot copy.
    static char buffer[64 * 1024];
    while (size > 0) {
        const std::size_t n = size < sizeof buffer ? static_cast<std::size_t>(size) : sizeof buffer;
        const ssize_t got = ::pread(fd, buffer, n, in);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got == 0) {
                errno = EIO;
            }
            return false;
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote =
                ::pwrite(fd, buffer + put, static_cast<std::size_t>(got - put), out + put);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return false;
            }
            put += wrote;
        }
        in += got;
        out += got;
        size -= static_cast<std::uint64_t>(got);
    }
    return true;
}

AppendGuard::AppendGuard(int archiveFd, const AppendIntent& intent, int directoryFd,
                         std::string_view name)
    : directoryFd_(directoryFd), intent_(name) {
    if (name.size() >= sizeof(AppendSlot::intent)) {
        throw std::length_error("intent name");
    }
    const detail::BlockedSignals blocked;
    append.archiveFd = archiveFd;
    append.oldLength = static_cast<off_t>(intent.oldLength);
    append.directoryAt = intent.directoryAt;
    append.savedAt = intent.savedAt;
    append.directoryFd = directoryFd;
    std::memcpy(append.intent, name.data(), name.size());
    append.intent[name.size()] = '\0';
    append.writingOver = 0;
    append.used = 1;
}

AppendGuard::~AppendGuard() {
    if (active_) {
        const detail::BlockedSignals blocked;
        (void)undoAppend(append);
        append.used = 0;
    }
}

void AppendGuard::writingOver() {
    append.writingOver = 1;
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
