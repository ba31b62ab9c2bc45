#include "archivers/Extraction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "archivers/ArchiveNames.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

// The destination, held open so that every step acts on the same directory.
class Directory {
public:
    explicit Directory(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) {
            throw dos::DosError(dos::ErrorCode::PathNotFound);
        }
        if (fd_ < 0) {
            dos::throwErrno(errno);
        }
    }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory() { ::close(fd_); }

    [[nodiscard]] int fd() const { return fd_; }

    // The entry that is name to DOS: the exact spelling, else one that differs only in case.
    [[nodiscard]] std::optional<std::string> entryLike(const std::string& name) const {
        struct stat st {};
        if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            return name;
        }
        const int copy = ::dup(fd_);
        DIR* listing = copy < 0 ? nullptr : ::fdopendir(copy);
        if (listing == nullptr) {
            const int err = errno;
            if (copy >= 0) {
                ::close(copy);
            }
            dos::throwErrno(err);
        }
        ::rewinddir(listing);
        std::optional<std::string> found;
        while (const dirent* entry = ::readdir(listing)) {
            if (sameName(entry->d_name, name)) {
                found = entry->d_name;
                break;
            }
        }
        ::closedir(listing);
        return found;
    }

private:
    int fd_;
};

// A new file of the directory under a hidden name of its own; removed again unless it has
// been given its real name.
class TempFile {
public:
    explicit TempFile(const Directory& directory) : directory_(directory) {
        std::random_device random;
        for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, ".pkunzip-%08x", random());
            fd_ = ::openat(directory.fd(), name,
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd_ < 0 && errno != EEXIST) {
                dos::throwErrno(errno);
            }
            name_ = name;
        }
        if (fd_ < 0) {
            dos::throwErrno(EEXIST);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!named_) {
            ::unlinkat(directory_.fd(), name_.c_str(), 0);
        }
    }

    [[nodiscard]] const std::string& name() const { return name_; }

    void write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                dos::throwErrno(written < 0 ? errno : ENOSPC);
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    // A failed close can be the first news of a full disk.
    void finish() {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) {
            dos::throwErrno(errno);
        }
    }

    // The temporary name is gone (renamed, or linked and removed).
    void named() { named_ = true; }

private:
    const Directory& directory_;
    int fd_ = -1;
    std::string name_;
    bool named_ = false;
};

void copyMember(const ZipArchive& archive, std::uint64_t index, TempFile& file) {
    MemberReader reader(archive, index);
    std::vector<char> buffer(64 * 1024);
    while (const std::size_t got = reader.read(buffer)) {
        file.write(buffer.data(), got);
    }
    reader.close();
}

[[noreturn]] void leaveAlone(const std::string& name, Progress& progress) {
    progress.now("keeping the existing " + escaped(name));
    throw dos::DosError(dos::ErrorCode::FileAlreadyExists);
}

// Without replacing, a file that appeared in the meantime is still left alone.
void nameWithoutReplacing(int fd, const char* from, const std::string& name, Progress& progress) {
    if (::renameat2(fd, from, fd, name.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    if (errno == EEXIST) {
        leaveAlone(name, progress);
    }
    if (errno != EINVAL && errno != ENOSYS) {
        dos::throwErrno(errno);
    }
    // A file system without RENAME_NOREPLACE: a hard link never replaces either.
    if (::linkat(fd, from, fd, name.c_str(), 0) != 0) {
        if (errno == EEXIST) {
            leaveAlone(name, progress);
        }
        dos::throwErrno(errno);
    }
    ::unlinkat(fd, from, 0);
}

void giveName(const Directory& directory, TempFile& file, const std::string& name,
              Existing existing, Progress& progress) {
    const int fd = directory.fd();
    const char* from = file.name().c_str();
    if (existing == Existing::keep) {
        nameWithoutReplacing(fd, from, name, progress);
    } else if (::renameat(fd, from, fd, name.c_str()) != 0) {
        dos::throwErrno(errno);
    }
    file.named();
}

}  // namespace

std::string extractMember(const ZipArchive& archive, std::uint64_t index,
                          const std::filesystem::path& directory, Existing existing,
                          Progress& progress) {
    const std::string stored = archive.nameAt(index);
    const std::string bare(bareName(stored));
    progress.now("checking the member name " + escaped(stored));
    if (!isSafeFileName(bare)) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    progress.now("opening the destination directory");
    const Directory destination(directory);
    const auto present = destination.entryLike(bare);
    const std::string name = present.value_or(bare);
    if (present && existing == Existing::keep) {
        leaveAlone(name, progress);
    }
    progress.now("writing " + escaped(name));
    TempFile file(destination);
    copyMember(archive, index, file);
    file.finish();
    giveName(destination, file, name, existing, progress);
    return name;
}

}  // namespace archivers
