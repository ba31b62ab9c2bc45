#include "dos/AtomicReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/FileSystem.h"

namespace dos {

namespace {

// A temporary file of its own beside the target, created with O_EXCL and O_NOFOLLOW, so that
// nothing else's file is ever reused and no link planted at its name is followed.
struct Temporary {
    std::filesystem::path path;
    Fd fd;
};

[[nodiscard]] Temporary createTemporary(const std::filesystem::path& target) {
    std::random_device seed;
    std::mt19937 random(seed());
    const std::string base = "." + target.filename().string() + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            target.parent_path() / (base + std::to_string(random() % 1000000) + ".tmp");
        int fd = ::open(candidate.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return Temporary{std::move(candidate), Fd(fd)};
        }
        if (errno != EEXIST && errno != EINTR) {
            throwErrno(errno);
        }
    }
    throw DosError(ErrorCode::PathFileAccessError);
}

// The permission bits of the file replaced, when there is one (found by lstat: a regular file).
void fill(Temporary& temp, const struct stat* old, std::string_view bytes) {
    if (old != nullptr && ::fchmod(temp.fd.get(), old->st_mode & 07777) != 0) {
        throwErrno(errno);
    }
    writeAll(temp.fd.get(), bytes);
    if (::fsync(temp.fd.get()) != 0) {
        throwErrno(errno);
    }
    if (int err = temp.fd.close(); err != 0) {
        throwErrno(err);
    }
}

// The rename is durable only once the directory itself is on the disk; a file system that
// cannot flush a directory has nothing more to give.
void syncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void atomicReplaceHost(const std::filesystem::path& target, std::string_view bytes) {
    // A link, a FIFO, a device or a directory at the name is not a file to replace. Should one
    // be put there after this look, the rename replaces that name alone, never what a link
    // points to, and a directory refuses it.
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists) {
        requireRegular(st);
    }
    Temporary temp = createTemporary(target);
    try {
        fill(temp, exists ? &st : nullptr, bytes);
        if (::rename(temp.path.c_str(), target.c_str()) != 0) {
            throwErrno(errno);
        }
    } catch (...) {
        ::unlink(temp.path.c_str());
        throw;
    }
    syncDirectory(target.parent_path());
}

void FileSystem::atomicReplace(std::string_view dosPath, std::string_view bytes) const {
    atomicReplaceHost(toHost(dosPath), bytes);
}

}  // namespace dos
