// Preloaded into a tool by the tests (LD_PRELOAD) to make one system call fail the way a
// failing disk makes it fail, so that the exit status can be checked against the archive.
// ARCHIVERS_FAULT names the calls, separated by commas:
//   sync-file   fsync or fdatasync of a file (the new archive's data) fails with EIO
//   sync-dir    fsync of a directory (after the rename) fails with EIO
//   rename      renameat fails with EIO
//   no-tmpfile  openat with O_TMPFILE fails with EOPNOTSUPP, as on a file system without it
//   slow-write  every write to a regular file first waits 20 ms, so that a run can be caught
//               in the middle of its work
// ARCHIVERS_STOP_AT=N kills the tool (SIGKILL, as kill -9) at its Nth step that changes the
// disk: a write or copy to a file, a sync, a truncation, a file made, removed or renamed. With
// ARCHIVERS_STOP_HALF=1 a write is half done first, as a write torn by the kill.
// ARCHIVERS_DISK_FREE=N lets the tool's writes grow the files it opened by N bytes in all (its
// standard output and error, where the test reads what it says, are not counted); the write
// that would grow them further writes what fits and fails with ENOSPC, as on a full disk.
// Only the C library is used: the tools link their C++ runtime in.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// Whether name is among the comma-separated faults asked for.
bool faultIs(const char* name) {
    const char* faults = std::getenv("ARCHIVERS_FAULT");
    const std::size_t length = std::strlen(name);
    for (const char* at = faults; at != nullptr && *at != '\0';) {
        const char* comma = std::strchr(at, ',');
        const std::size_t size =
            comma != nullptr ? static_cast<std::size_t>(comma - at) : std::strlen(at);
        if (size == length && std::strncmp(at, name, length) == 0) {
            return true;
        }
        at = comma != nullptr ? comma + 1 : nullptr;
    }
    return false;
}

template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isDirectory(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

long numberFrom(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtol(value, nullptr, 10) : -1;
}

long stepsTaken = 0;

// One step that changes the disk; the kill comes before the step asked for.
bool stopHere() {
    static const long stopAt = numberFrom("ARCHIVERS_STOP_AT");
    return stopAt > 0 && ++stepsTaken == stopAt;
}

bool tearWrites() {
    static const bool half = numberFrom("ARCHIVERS_STOP_HALF") == 1;
    return half;
}

[[noreturn]] void stop() {
    ::kill(::getpid(), SIGKILL);
    ::pause();
    ::_exit(137);
}

// How much of a write that would grow the file to end fits the disk left.
size_t fitting(int fd, off_t at, size_t size) {
    static long free = numberFrom("ARCHIVERS_DISK_FREE");
    struct stat st {};
    if (free < 0 || fd <= STDERR_FILENO || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return size;
    }
    const off_t end = at + static_cast<off_t>(size);
    const long growth = end > st.st_size ? static_cast<long>(end - st.st_size) : 0;
    if (growth <= free) {
        free -= growth;
        return size;
    }
    const size_t cut = static_cast<size_t>(growth - free);
    free = 0;
    return size - cut;
}

using WriteAt = ssize_t (*)(int, const void*, size_t, off_t);

// A write through next, with the disk's room, a kill and a torn write applied.
ssize_t faultyWrite(int fd, const void* data, size_t size, off_t at, bool positioned) {
    const auto plain = next<ssize_t (*)(int, const void*, size_t)>("write");
    const auto atOffset = next<WriteAt>("pwrite");
    const auto write = [&](size_t n) {
        return positioned ? atOffset(fd, data, n, at) : plain(fd, data, n);
    };
    if (!isRegularFile(fd)) {
        return write(size);
    }
    if (faultIs("slow-write")) {
        const timespec pause{0, 20'000'000};
        ::nanosleep(&pause, nullptr);
    }
    if (stopHere()) {
        if (tearWrites() && size > 1) {
            (void)write(size / 2);
        }
        stop();
    }
    const off_t from = positioned ? at : ::lseek(fd, 0, SEEK_CUR);
    const size_t fits = fitting(fd, from, size);
    if (fits < size) {
        if (fits > 0) {
            return write(fits);
        }
        errno = ENOSPC;
        return -1;
    }
    return write(size);
}

}  // namespace

namespace {

int faultySync(int fd, const char* name) {
    if (stopHere()) {
        stop();
    }
    if (faultIs(isDirectory(fd) ? "sync-dir" : "sync-file")) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(int)>(name)(fd);
}

}  // namespace

extern "C" int fsync(int fd) {
    return faultySync(fd, "fsync");
}

extern "C" int fdatasync(int fd) {
    return faultySync(fd, "fdatasync");
}

extern "C" int ftruncate(int fd, off_t length) {
    if (stopHere()) {
        stop();
    }
    return next<int (*)(int, off_t)>("ftruncate")(fd, length);
}

extern "C" int unlinkat(int dir, const char* path, int flags) {
    if (stopHere()) {
        stop();
    }
    return next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (stopHere()) {
        stop();
    }
    if (faultIs("rename")) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    return faultyWrite(fd, data, size, 0, false);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    return faultyWrite(fd, data, size, at, true);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
    return faultyWrite(fd, data, size, at, true);
}

extern "C" ssize_t copy_file_range(int in, loff_t* inAt, int out, loff_t* outAt, size_t size,
                                   unsigned int flags) {
    const auto copy =
        next<ssize_t (*)(int, loff_t*, int, loff_t*, size_t, unsigned int)>("copy_file_range");
    if (!isRegularFile(out)) {
        return copy(in, inAt, out, outAt, size, flags);
    }
    if (stopHere()) {
        stop();
    }
    const off_t from = outAt != nullptr ? *outAt : ::lseek(out, 0, SEEK_CUR);
    const size_t fits = fitting(out, from, size);
    if (fits == 0 && size > 0) {
        errno = ENOSPC;
        return -1;
    }
    return copy(in, inAt, out, outAt, fits, flags);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
    if (faultIs("no-tmpfile") && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if ((flags & O_CREAT) != 0 && stopHere()) {
        stop();
    }
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    return next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}
