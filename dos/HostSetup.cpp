/*
 * Prepares directories and links on the host so that an interrupted run leaves no half-made result
 * under the final name. publishCopy fills a hidden directory beside the target, syncs it and
 * renames it into place; linkUnlessPresent makes a symbolic link or swaps an outdated one by
 * rename. Both may remove hidden names from an earlier run, so a DirectoryLock on the parent
 * directory has to be held around them, or they could remove what a concurrent run is still using.
 */
#include "dos/HostSetup.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "dos/DosError.h"

namespace dos {

namespace fsys = std::filesystem;

namespace {

// Shared by the making and the clearing of temporaries, so the two agree. A target named app gives
// ".app.new-"; the hyphen keeps replaceLink's ".app.new" out of the sweep.
[[nodiscard]] std::string leftoverPrefix(const fsys::path& target) {
    return "." + target.filename().string() + ".new-";
}

void syncDirectory(const fsys::path& dir) {
    Fd fd = openHost(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // Syncing a directory makes its entries durable. EINVAL is let pass, as it means the file
    // system offers no sync for this descriptor.
    if (::fsync(fd.get()) != 0 && errno != EINVAL) {
        throwErrno(errno);
    }
}

// The regular files at the top of a directory, by name.
[[nodiscard]] std::vector<fsys::path> regularFiles(const fsys::path& dir) {
    std::error_code ec;
    std::vector<fsys::path> files;
    for (const fsys::directory_entry& entry : fsys::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec)) {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        throwErrno(ec.value());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void copyFile(const fsys::path& from, const fsys::path& to) {
    // The installation's own files, not the catalogue's: links there are the installer's.
    Fd in = openRegular(from.c_str(), O_RDONLY, 0, Links::follow);
    const std::string bytes = readToEnd(in.get());
    // O_EXCL makes the copy fail rather than write into a file that already stands there.
    Fd out = openHost(to.c_str(), O_WRONLY | O_CREAT | O_EXCL);
    writeAll(out.get(), bytes);
    if (::fsync(out.get()) != 0) {
        throwErrno(errno);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (int err = out.close(); err != 0) {
        throwErrno(err);
    }
}

// False when the target exists by now. Where the file system cannot promise not to replace,
// a plain rename still never replaces a directory that holds anything.
[[nodiscard]] bool renameDirectory(const fsys::path& from, const fsys::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        if (::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
    // errno is that of whichever rename ran last, the plain one if the fallback was tried.
    if (errno == EEXIST || errno == ENOTEMPTY) {
        return false;
    }
    throwErrno(errno);
}

void removeLeftovers(const fsys::path& target) {
    const std::string prefix = leftoverPrefix(target);
    std::error_code ec;
    // Errors are ignored: a leftover that stays only takes up space, since mkdtemp picks an unused
    // name.
    for (const fsys::directory_entry& entry : fsys::directory_iterator(target.parent_path(), ec)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            fsys::remove_all(entry.path(), ec);
        }
    }
}

// The new link is made under a hidden name beside the old one and renamed over it. Callers hold
// a DirectoryLock on the directory, so the name is this run's: one left by a killed run is a
// link too, and goes first.
void replaceLink(const fsys::path& link, const fsys::path& to) {
    const fsys::path made = link.parent_path() / ("." + link.filename().string() + ".new");
    std::error_code ec;
    // Only a link is cleared away. Anything else under that name makes the symlink call below
    // fail, and the error is thrown.
    if (fsys::is_symlink(fsys::symlink_status(made, ec))) {
        fsys::remove(made, ec);
    }
    if (::symlink(to.c_str(), made.c_str()) != 0) {
        throwErrno(errno);
    }
    if (::rename(made.c_str(), link.c_str()) != 0) {
        // Saved first, because the removal may overwrite errno.
        const int err = errno;
        fsys::remove(made, ec);
        throwErrno(err);
    }
}

}  // namespace

fsys::path programDirectory() {
    std::error_code ec;
    const fsys::path exe = fsys::read_symlink("/proc/self/exe", ec);
    return ec ? fsys::path() : exe.parent_path();
}

void makePrivateDirectories(const fsys::path& dir) {
    fsys::path made;
    // Makes each prefix in turn, so /a/b tries "/", "/a" and "/a/b". Directories that exist
    // already keep their mode.
    for (const fsys::path& part : dir) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            throwErrno(errno);
        }
    }
    // EEXIST is also the answer when a plain file has the name, so the end of the path is checked
    // to be a directory.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        throwErrno(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        throw DosError(ErrorCode::PathNotFound);
    }
}

DirectoryLock::DirectoryLock(const fsys::path& dir)
    : fd_(openHost(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
    // A signal can interrupt the wait, which is then simply taken up again.
    while (::flock(fd_.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            throwErrno(errno);
        }
    }
}

bool publishCopy(const fsys::path& source, const fsys::path& target) {
    removeLeftovers(target);
    // Looks at the name itself, so even a dangling link counts as present and is left alone.
    if (fsys::exists(fsys::symlink_status(target))) {
        return false;
    }
    // The temporary lies in the target's own parent because a rename cannot cross file systems.
    // mkdtemp replaces the six X in place, so pattern afterwards holds the real name.
    std::string pattern = (target.parent_path() / (leftoverPrefix(target) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throwErrno(errno);
    }
    const fsys::path temporary = pattern;
    try {
        for (const fsys::path& file : regularFiles(source)) {
            copyFile(file, temporary / file.filename());
        }
        // Synced before the rename, so that the final name does not become durable ahead of the
        // entries it stands for.
        syncDirectory(temporary);
        if (!renameDirectory(temporary, target)) {
            std::error_code ignored;
            fsys::remove_all(temporary, ignored);
            return false;
        }
    } catch (...) {
        std::error_code ignored;
        fsys::remove_all(temporary, ignored);
        throw;
    }
    // Makes the rename itself durable. If this throws, the target is already in place and stays.
    syncDirectory(target.parent_path());
    return true;
}

bool linkUnlessPresent(const fsys::path& link, const fsys::path& to,
                       const std::function<bool(const fsys::path& target)>& replaceable) {
    std::error_code ec;
    // No link is made to something that does not exist.
    if (!fsys::exists(fsys::status(to, ec))) {
        return false;
    }
    const fsys::file_status here = fsys::symlink_status(link, ec);
    if (!fsys::exists(here)) {
        if (::symlink(to.c_str(), link.c_str()) != 0) {
            // Another process made the name between the check and the call; it is left as it is.
            if (errno == EEXIST) {
                return false;
            }
            throwErrno(errno);
        }
        return true;
    }
    if (!fsys::is_symlink(here)) {
        return false;
    }
    std::error_code unread;
    const fsys::path target = fsys::read_symlink(link, unread);
    if (!unread && target == to) {
        return false;
    }
    const bool leadsNowhere = !fsys::exists(fsys::status(link, ec));
    // A dangling link is replaced without asking. One that leads somewhere is replaced only if it
    // could be read and the callback agrees; with no callback it stays.
    if (!leadsNowhere && (unread || !replaceable || !replaceable(target))) {
        return false;
    }
    replaceLink(link, to);
    return true;
}

}  // namespace dos
