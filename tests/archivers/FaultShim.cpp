// Preloaded into a tool by the tests (LD_PRELOAD) to make one system call fail the way a
// failing disk makes it fail, so that the exit status can be checked against the archive.
// ARCHIVERS_FAULT names the calls, separated by commas:
//   sync-file   fsync of a file (the new archive's data) fails with EIO
//   sync-dir    fsync of a directory (after the rename) fails with EIO
//   rename      renameat fails with EIO
//   no-tmpfile  openat with O_TMPFILE fails with EOPNOTSUPP, as on a file system without it
//   slow-write  every write to a regular file first waits 20 ms, so that a run can be caught
//               in the middle of its work
// Only the C library is used: the tools link their C++ runtime in.
#include <dlfcn.h>
#include <fcntl.h>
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

}  // namespace

extern "C" int fsync(int fd) {
    if (faultIs(isDirectory(fd) ? "sync-dir" : "sync-file")) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(int)>("fsync")(fd);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (faultIs("rename")) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    if (faultIs("slow-write") && isRegularFile(fd)) {
        const timespec pause{0, 20'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
    if (faultIs("no-tmpfile") && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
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
