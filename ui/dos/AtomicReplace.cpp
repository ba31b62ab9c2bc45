#include "ui/dos/AtomicReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "ui/dos/DosError.h"
#include "ui/dos/Fd.h"
#include "ui/dos/FileSystem.h"

namespace dos {

namespace {

// A temporary file of its own beside the target, created with O_EXCL so nothing else's file is
// ever reused.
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
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return Temporary{std::move(candidate), Fd(fd)};
        }
        if (errno != EEXIST && errno != EINTR) {
            throwErrno(errno);
        }
    }
    throw DosError(ErrorCode::PathFileAccessError);
}

[[nodiscard]] std::filesystem::path followLinks(const std::filesystem::path& target) {
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
        if (!ec) {
            return real;
        }
    }
    return target;
}

void fill(Temporary& temp, const std::filesystem::path& target, std::string_view bytes) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(temp.fd.get(), old.st_mode & 07777) != 0) {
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

void atomicReplaceHost(const std::filesystem::path& given, std::string_view bytes) {
    const std::filesystem::path target = followLinks(given);
    // A FIFO, a device or a directory at the name is not a file to replace.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        requireRegular(st);
    }
    Temporary temp = createTemporary(target);
    try {
        fill(temp, target, bytes);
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
