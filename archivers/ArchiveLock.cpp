#include "archivers/ArchiveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

#include "archivers/ArchiveFile.h"
#include "archivers/Reason.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

[[nodiscard]] bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Waits for the lock only when another run holds it, saying so meanwhile (see
// Progress::keepWaiting); a wait given up is "Permission denied", as a locked file is on DOS.
// Where nobody is asked, the lock is simply waited for.
void takeLock(int fd, int kind, const std::string& shown, Progress& progress) {
    std::optional<std::chrono::steady_clock::time_point> since;
    for (int how = kind | LOCK_NB; ::flock(fd, how) != 0;) {
        // A file system without locks still gets its update, unserialised as it always was.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) {
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            dos::throwErrno(errno);
        }
        const auto now = std::chrono::steady_clock::now();
        if (!since) {
            since = now;
            progress.now("waiting for another run on " + named(shown));
        }
        if (!progress.keepWaiting(
                shown, std::chrono::duration_cast<std::chrono::milliseconds>(now - *since))) {
            throw dos::DosError(dos::ErrorCode::PermissionDenied);
        }
        if (!progress.asksWaits()) {
            how = kind;
        }
    }
    if (since) {
        progress.waitEnded();
    }
}

}  // namespace

ArchiveLock::ArchiveLock(const std::filesystem::path& archive, const std::string& shown,
                         Progress& progress, Missing missing, Hold hold)
    : target_(archive), name_(target_.filename().string()) {
    requireNoLink(archive, shown, progress);
    const auto parent = target_.parent_path();
    directory_ = dos::openHost(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    while (!tryLock(shown, progress, missing, hold)) {
    }
}

bool ArchiveLock::tryLock(const std::string& shown, Progress& progress, Missing missing,
                          Hold hold) {
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    bool created = false;
    int fd = ::openat(directory_.get(), name_.c_str(), flags);
    if (fd < 0 && errno == ENOENT && missing == Missing::absent) {
        return true;
    }
    if (fd < 0 && errno == ENOENT) {
        fd = ::openat(directory_.get(), name_.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) {
            return false;
        }
        created = fd >= 0;
    }
    if (fd < 0) {
        dos::throwErrno(errno);
    }
    fd_ = dos::Fd(fd);
    takeLock(fd, hold == Hold::shared ? LOCK_SH : LOCK_EX, shown, progress);
    // The update that held the lock may have put a new archive in place, or removed it.
    struct stat locked {};
    struct stat atName {};
    if (::fstat(fd, &locked) != 0) {
        dos::throwErrno(errno);
    }
    if (::fstatat(directory_.get(), name_.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(locked, atName)) {
        (void)fd_.close();
        return false;
    }
    // Only now, under the lock, is the empty archive this run's to remove: another run may
    // have taken the lock on it first and put its own archive under the name. An
    // interruption before this point leaves it, an archive without members.
    if (created) {
        withInterruptionsBlocked([&] {
            created_ = Temporary(directory_.get(), name_);
            createdHere_ = true;
        });
    }
    return true;
}

dos::Fd ArchiveLock::openForWriting() const {
    dos::Fd writer(::openat(directory_.get(), name_.c_str(),
                            O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat locked {};
    struct stat opened {};
    if (writer.valid() && (::fstat(fd_.get(), &locked) != 0 ||
                           ::fstat(writer.get(), &opened) != 0 || !sameFile(locked, opened))) {
        (void)writer.close();
        errno = ESTALE;
    }
    return writer;
}

void ArchiveLock::settled() {
    createdHere_ = false;
    created_.forget();
}

void ArchiveLock::release() {
    if (fd_.valid()) {
        ::flock(fd_.get(), LOCK_UN);
    }
}

ArchiveLock::~ArchiveLock() {
    // Under the lock still, so that the name is this run's to remove.
    if (createdHere_) {
        ::unlinkat(directory_.get(), name_.c_str(), 0);
    }
}

}  // namespace archivers
