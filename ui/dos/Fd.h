#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// An owned host file descriptor; closed at the end of its scope.
class Fd {
public:
    // construction
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    // queries
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }

    // operations
    [[nodiscard]] int release();
    // Closes now and reports what close reports (0, or an errno value).
    [[nodiscard]] int close();

private:
    int fd_ = -1;
};

// An open host directory stream; closed at the end of its scope. Null when opendir failed
// (errno tells why).
class DirStream {
public:
    explicit DirStream(const char* path);
    // Takes over an open directory; on failure the descriptor is closed.
    explicit DirStream(Fd fd);
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;
    ~DirStream();

    [[nodiscard]] DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

// Opens a host path with O_CLOEXEC added, so no child program inherits our files; throws the
// DosError of the failure.
[[nodiscard]] Fd openHost(const char* path, int flags, unsigned mode = 0666);

// Opens a host file that must be a regular file, and never waits: a FIFO, a socket or a device
// at that name is neither opened for long nor read or written ("Device unavailable"), nor is a
// directory ("Path/File access error"). The descriptor given back blocks as usual.
[[nodiscard]] Fd openRegular(const char* path, int flags, unsigned mode = 0666);

// Throws the failure of using what `st` describes as a data file; nothing for a regular file.
void requireRegular(const struct stat& st);

// Whole-buffer transfers that survive interruptions and short counts; throw DosError.
void writeAllAt(int fd, std::int64_t offset, std::string_view bytes);
void writeAll(int fd, std::string_view bytes);
[[nodiscard]] std::string readUpTo(int fd, std::int64_t offset, std::size_t n);
// Up to n bytes at offset into out; fewer only at the end of the file. Returns how many.
[[nodiscard]] std::size_t readUpTo(int fd, std::int64_t offset, char* out, std::size_t n);
[[nodiscard]] std::string readToEnd(int fd);

}  // namespace dos
