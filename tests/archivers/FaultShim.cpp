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

// What each file the tool writes holds, as ranges: its bytes when first seen, then what the
// tool wrote; a write takes room for the bytes it adds beyond them (holes and past the end).
struct Held {
    dev_t dev = 0;
    ino_t ino = 0;
    int count = 0;
    off_t from[512];
    off_t to[512];
};
Held held[8];
int heldFiles = 0;

Held* heldOf(const struct stat& st) {
    for (int i = 0; i < heldFiles; ++i) {
        if (held[i].dev == st.st_dev && held[i].ino == st.st_ino) {
            return &held[i];
        }
    }
    if (heldFiles == 8) {
        return nullptr;
    }
    Held& file = held[heldFiles++];
    file.dev = st.st_dev;
    file.ino = st.st_ino;
    file.count = st.st_size > 0 ? 1 : 0;
    file.from[0] = 0;
    file.to[0] = st.st_size;
    return &file;
}

// The bytes of [at, end) that the file does not hold yet; the range is then held.
long added(Held& file, off_t at, off_t end) {
    long covered = 0;
    off_t from = at;
    off_t to = end;
    int kept = 0;
    for (int i = 0; i < file.count; ++i) {
        const off_t a = file.from[i] > at ? file.from[i] : at;
        const off_t b = file.to[i] < end ? file.to[i] : end;
        covered += b > a ? static_cast<long>(b - a) : 0;
        if (file.to[i] < at || file.from[i] > end) {
            file.from[kept] = file.from[i];
            file.to[kept] = file.to[i];
            ++kept;
        } else {
            from = file.from[i] < from ? file.from[i] : from;
            to = file.to[i] > to ? file.to[i] : to;
        }
    }
    if (kept < 512) {
        file.from[kept] = from;
        file.to[kept] = to;
        ++kept;
    }
    file.count = kept;
    return static_cast<long>(end - at) - covered;
}

void cutHeld(int fd, off_t length) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return;
    }
    for (int i = 0; i < heldFiles; ++i) {
        if (held[i].dev == st.st_dev && held[i].ino == st.st_ino) {
            for (int r = 0; r < held[i].count; ++r) {
                held[i].to[r] = held[i].to[r] < length ? held[i].to[r] : length;
                held[i].from[r] = held[i].from[r] < length ? held[i].from[r] : length;
            }
        }
    }
}

// How much of a write of size bytes at offset at fits the disk left.
size_t fitting(int fd, off_t at, size_t size) {
    static long free = numberFrom("ARCHIVERS_DISK_FREE");
    struct stat st {};
    if (free < 0 || fd <= STDERR_FILENO || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return size;
    }
    Held* file = heldOf(st);
    if (file == nullptr) {
        return size;
    }
    const off_t end = at + static_cast<off_t>(size);
    Held before = *file;
    const long growth = added(*file, at, end);
    if (growth <= free) {
        free -= growth;
        return size;
    }
    *file = before;
    const size_t cut = static_cast<size_t>(growth - free);
    free = 0;
    return cut < size ? size - cut : 0;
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
    cutHeld(fd, length);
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
