/*
 * Carries out whole-file operations of FileSystem on the host: listing a directory, renaming,
 * deleting and reading a file in full. Each method first resolves its DOS names to host paths
 * through locate or toHost, then makes the system calls and turns a failure into DosError. DOS
 * attributes are not stored here; attributesOf derives them from the host's file type, name and
 * write permission at listing time.
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/FileSystem.h"
#include "dos/HostName.h"

namespace dos {

namespace {

[[nodiscard]] std::uint8_t bit(Attribute a) {
    return static_cast<std::uint8_t>(a);
}

[[nodiscard]] std::uint8_t attributesOf(int dirFd, const char* name) {
    std::uint8_t attributes = 0;
    struct stat st {};
    // The target of a link is described first, and the link itself when the target cannot be
    // reached. A dangling link is thus neither directory nor regular file and gets system, and
    // readOnly too since faccessat fails on it. When both looks fail the entry counts as a regular
    // file.
    if (::fstatat(dirFd, name, &st, 0) != 0 && ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW)) {
        st.st_mode = S_IFREG;
    }
    if (S_ISDIR(st.st_mode)) {
        attributes |= bit(Attribute::directory);
    } else if (S_ISREG(st.st_mode)) {
        attributes |= bit(Attribute::archive);
    } else {
        attributes |= bit(Attribute::system);
    }
    if (name[0] == '.') {
        attributes |= bit(Attribute::hidden);
    }
    if (::faccessat(dirFd, name, W_OK, 0) != 0) {
        attributes |= bit(Attribute::readOnly);
    }
    return attributes;
}

// Renames without ever replacing the target. Where the file system cannot promise that
// (RENAME_NOREPLACE unsupported), look first and rename: the window is small and such file
// systems are rare.
void renameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return;
    }
    // These errors mean the flag or the call is unsupported; others, such as EEXIST for a taken
    // target, are final.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        throwErrno(errno);
    }
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        throw DosError(ErrorCode::FileAlreadyExists);
    }
    if (::rename(from, to) != 0) {
        throwErrno(errno);
    }
}

}  // namespace

std::vector<DirEntry> FileSystem::list(std::string_view dosDir) const {
    Location where = locate(dosDir);
    DirStream dir(where.host.c_str());
    if (dir.get() == nullptr) {
        // Saved at once because driveReady may change errno before it is thrown.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            throw DosError(ErrorCode::PathNotFound);
        }
        if (where.drive != '\0' && !driveReady(where.drive)) {
            throw DosError(ErrorCode::DiskNotReady);
        }
        throwErrno(err);
    }
    std::vector<DirEntry> entries;
    // The stream owns this descriptor, so it is not closed here.
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        entries.push_back(DirEntry{dosNameOf(name), attributesOf(dirFd, entry->d_name)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

void FileSystem::rename(std::string_view from, std::string_view to) const {
    const std::filesystem::path source = toHost(from);
    const std::filesystem::path target = toHost(to);
    renameNoReplace(source.c_str(), target.c_str());
}

void FileSystem::remove(std::string_view dosPath) const {
    // unlink removes a symbolic link itself, not its target, and refuses a directory.
    if (::unlink(toHost(dosPath).c_str()) != 0) {
        throwErrno(errno);
    }
}

std::string FileSystem::readAll(std::string_view dosPath) const {
    Fd fd = openRegular(toHost(dosPath).c_str(), O_RDONLY);
    return readToEnd(fd.get());
}

}  // namespace dos
