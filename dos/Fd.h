#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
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

// Whether a symbolic link at the last name of a path is followed. The catalogue directory may be
// shared with others who can write it: a link found there is never followed out of it.
enum class Links : std::uint8_t { refuse, follow };

// Opens a host file that must be a regular file, and never waits: a FIFO, a socket or a device
// at that name is neither opened for long nor read or written ("Device unavailable"), nor is a
// directory or, unless links are followed, a symbolic link ("Path/File access error"). The
// descriptor given back blocks as usual.
[[nodiscard]] Fd openRegular(const char* path, int flags, unsigned mode = 0666,
                             Links links = Links::refuse);

// Opens the last name of a path without following a link there: a link is "Path/File access
// error". O_CLOEXEC is added.
[[nodiscard]] Fd openUnfollowed(const char* path, int flags, unsigned mode = 0666);

// Throws the failure of using what `st` describes as a data file; nothing for a regular file.
// A symbolic link (as lstat sees one) is refused as a directory is.
void requireRegular(const struct stat& st);

// Up to `most` bytes of an open file from its start; nothing when it holds more, so that a
// note of a few numbers is never read whole however large the file at its name has grown.
[[nodiscard]] std::optional<std::string> readBounded(int fd, std::size_t most);

// Whole-buffer transfers that survive interruptions and short counts; throw DosError.
void writeAllAt(int fd, std::int64_t offset, std::string_view bytes);
void writeAll(int fd, std::string_view bytes);
[[nodiscard]] std::string readUpTo(int fd, std::int64_t offset, std::size_t n);
// Up to n bytes at offset into out; fewer only at the end of the file. Returns how many.
[[nodiscard]] std::size_t readUpTo(int fd, std::int64_t offset, char* out, std::size_t n);
[[nodiscard]] std::string readToEnd(int fd);

}  // namespace dos
