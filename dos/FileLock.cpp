/*
 * Makes programs take turns through flock on files and directories. The constructors open the name
 * and pass the descriptor to takeLock, which blocks in flock or, when the file system has a
 * LockWait, polls and lets that object decide when to give up. tryTake and heldByAnother make one
 * non-blocking attempt instead. The lock lasts as long as the open descriptor, so each lock object
 * keeps its Fd for its whole life.
 */
#include "dos/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "dos/DosError.h"

namespace dos {

namespace {

// Read access is enough for flock, so a file we may only read can still be locked, and the
// write that follows reports "Permission denied" itself. O_NONBLOCK: a FIFO must not wait for
// a writer before it is refused.
[[nodiscard]] Fd openForLocking(const FileSystem& fs, std::string_view dosPath) {
    Fd fd = openUnfollowed(fs.toHost(dosPath).c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throwErrno(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw DosError(ErrorCode::PathFileAccessError);
    }
    return fd;
}

// 0 when taken, else the errno of the attempt (EWOULDBLOCK: another holds it).
[[nodiscard]] int tryLock(const Fd& fd, int operation) {
    while (::flock(fd.get(), operation) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace

void takeLock(const FileSystem& fs, const Fd& fd, LockKind kind, std::string_view name) {
    const int operation = kind == LockKind::shared ? LOCK_SH : LOCK_EX;
    LockWait* const wait = fs.lockWait();
    if (wait == nullptr) {
        if (const int err = tryLock(fd, operation); err != 0) {
            throwErrno(err);
        }
        return;
    }
    // Stays empty when the lock is won at the first try, so waitEnded is called only after a wait
    // that keepWaiting was told about.
    std::optional<std::chrono::steady_clock::time_point> since;
    for (;;) {
        const int err = tryLock(fd, operation | LOCK_NB);
        if (err == 0) {
            break;
        }
        if (err != EWOULDBLOCK) {
            throwErrno(err);
        }
        const auto now = std::chrono::steady_clock::now();
        if (!since) {
            since = now;
        }
        // The first call passes 0 ms, because since was just set to now. The loop has no sleep of
        // its own, so the pace of the tries depends on how long keepWaiting takes.
        if (!wait->keepWaiting(
                name, std::chrono::duration_cast<std::chrono::milliseconds>(now - *since))) {
            throw DosError(ErrorCode::PermissionDenied);
        }
    }
    if (since) {
        wait->waitEnded();
    }
}

FileLock::FileLock(const FileSystem& fs, std::string_view dosPath)
    : fd_(openForLocking(fs, dosPath)) {
    takeLock(fs, fd_, LockKind::exclusive, dosPath);
}

std::optional<FileLock> FileLock::tryTake(const FileSystem& fs, std::string_view dosPath,
                                          bool& busy) {
    busy = false;
    const int fd = ::open(fs.toHost(dosPath).c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // O_CREAT is not passed, so a missing name is ENOENT; that and a link, ELOOP, count as
        // nothing to lock, with busy still false.
        if (errno == ENOENT || errno == ELOOP) {
            return std::nullopt;
        }
        throwErrno(errno);
    }
    Fd held(fd);
    struct stat st {};
    if (::fstat(held.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    if (const int err = tryLock(held, LOCK_EX | LOCK_NB); err != 0) {
        if (err != EWOULDBLOCK) {
            throwErrno(err);
        }
        busy = true;
        return std::nullopt;
    }
    return FileLock(std::move(held));
}

DirectoryLock::DirectoryLock(const FileSystem& fs, std::string_view dosDirectory)
    : fd_(openHost(fs.toHost(dosDirectory).c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY)) {
    takeLock(fs, fd_, LockKind::exclusive, dosDirectory);
}

bool DirectoryLock::heldByAnother(const FileSystem& fs, std::string_view dosDirectory) {
    const Fd fd = openHost(fs.toHost(dosDirectory).c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY);
    // A shared request conflicts only with an exclusive holder, so two programs asking at once do
    // not take each other for one. If it succeeds, the shared lock lasts until fd closes on
    // return.
    const int err = tryLock(fd, LOCK_SH | LOCK_NB);
    if (err != 0 && err != EWOULDBLOCK) {
        throwErrno(err);
    }
    return err == EWOULDBLOCK;
}

}  // namespace dos
