/*
 * Writes one archive member at a time into a directory held open, so that a file appears under its
 * final name only once its data is complete. A request is checked by name first, then the
 * directory is searched for an entry DOS would call the same, the data is copied into an unnamed
 * or hidden file, and that file is stamped and named last. The order matters: a failure before the
 * naming leaves the existing entry as it was. Failures travel as exceptions, and destructors do
 * the tidying. A caller with many members can load the directory's entries once, and each
 * extraction then adds its name to them.
 */
#include "archivers/Extraction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "archivers/ArchiveNames.h"
#include "archivers/Interruptions.h"
#include "archivers/MemberAttributes.h"
#include "archivers/MemberData.h"
#include "archivers/Reason.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/NameCase.h"

namespace archivers {

namespace {

[[noreturn]] void leaveAlone(const std::string& name, Progress& progress) {
    progress.now("keeping the existing " + named(escaped(name)));
    throw dos::DosError(dos::ErrorCode::FileAlreadyExists);
}

// A name that could not be given without replacing: one that appeared in the meantime is
// still left alone.
[[noreturn]] void failNaming(const std::string& name, Progress& progress) {
    // Reads errno as the failed call left it, so nothing may run between that call and this
    // function.
    if (errno == EEXIST) {
        leaveAlone(name, progress);
    }
    dos::throwErrno(errno);
}

// Relies on the kernel to refuse an existing name instead of looking first, since a file could
// appear between a look and a plain rename. The link fallback leaves the file under two names for
// a moment, so the old one is removed afterwards.
void nameWithoutReplacing(int fd, const char* from, const std::string& name, Progress& progress) {
    if (::renameat2(fd, from, fd, name.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    // These two errors mean that the flag or the call is not supported; any other is a real
    // failure, EEXIST among them.
    if (errno != EINVAL && errno != ENOSYS) {
        failNaming(name, progress);
    }
    // A file system without RENAME_NOREPLACE: a hard link never replaces either.
    if (::linkat(fd, from, fd, name.c_str(), 0) != 0) {
        failNaming(name, progress);
    }
    ::unlinkat(fd, from, 0);
}

void giveName(int fd, const char* from, const std::string& name, Existing existing,
              Progress& progress) {
    if (existing == Existing::keep) {
        nameWithoutReplacing(fd, from, name, progress);
    } else if (::renameat(fd, from, fd, name.c_str()) != 0) {
        dos::throwErrno(errno);
    }
}

[[nodiscard]] std::string hiddenName() {
    std::random_device random;
    char name[32];
    std::snprintf(name, sizeof name, ".pkunzip-%08x", random());
    return name;
}

// The extracted data before it has its name: a file of the directory without a name
// (O_TMPFILE), which nothing can leave behind, or where the file system cannot make one, a
// hidden temporary that an interruption removes and the destructor too unless it was named.
class NewFile {
public:
    // The file is made with mode, less the umask.
    NewFile(const ExtractionDirectory& directory, mode_t mode) : directory_(directory) {
        // Naming such a file needs /proc.
        if (::faccessat(AT_FDCWD, "/proc/self/fd", X_OK, 0) == 0) {
            // The mode goes in at creation, so no later chmod is needed. The three errors let
            // through below leave fd_ invalid, which starts the loop that makes a hidden file
            // instead.
            fd_ = dos::Fd(::openat(directory.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (!fd_.valid() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                dos::throwErrno(errno);
            }
        }
        // Skipped when the unnamed file was made. A name already taken gives EEXIST and another
        // random name is tried; any other error ends it at once. After 16 taken names the EEXIST
        // is reported.
        for (int attempt = 0; attempt < 16 && !fd_.valid(); ++attempt) {
            fd_ = dos::Fd(withInterruptionsBlocked([&] {
                tempName_ = hiddenName();
                const int fd = ::openat(directory.fd(), tempName_.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
                if (fd >= 0) {
                    // Registered in the same blocked stretch that creates the file: an
                    // interruption between the two would leave a file nobody knows to remove.
                    registered_ = Temporary(directory.fd(), tempName_);
                }
                return fd;
            }));
            if (!fd_.valid() && errno != EEXIST) {
                dos::throwErrno(errno);
            }
        }
        if (!fd_.valid()) {
            dos::throwErrno(EEXIST);
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() {
        // Still active here means that the hidden file never got its final name, for instance
        // because the data was damaged or the rename failed.
        if (registered_.active()) {
            ::unlinkat(directory_.fd(), tempName_.c_str(), 0);
        }
    }

    // A write may take only part of the data, so the rest is offered again: of 1000 bytes with 600
    // taken, the next round starts at byte 600 with 400 left. A write that takes nothing is
    // reported as a full disk, as it would otherwise loop forever.
    void write(const unsigned char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_.get(), data, size);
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

    // Gives the written file the member's modification time; a file system that refuses it
    // keeps the file, with a note.
    void stamp(std::optional<std::time_t> modified, const std::string& shown, Progress& progress) {
        if (!modified) {
            return;
        }
        // The access time is left as it is, and the modification time is set to a whole second.
        const timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
        if (::futimens(fd_.get(), times) != 0) {
            progress.note("setting the time of " + shown + ": " +
                          dos::errorText(dos::errorFromErrno(errno)));
        }
    }

    // Gives the file its name, the change the run is for: from here on an interruption waits.
    void name(const std::string& name, Existing existing, Progress& progress) {
        const int dir = directory_.fd();
        if (registered_.active()) {
            // A failed close can be the first news of a full disk.
            if (const int err = fd_.close(); err != 0) {
                dos::throwErrno(err);
            }
            holdInterruptions();
            giveName(dir, tempName_.c_str(), name, existing, progress);
            // Only after the name is given: if giveName throws, the entry is still registered and
            // the destructor removes the file.
            registered_.forget();
            return;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        holdInterruptions();
        if (existing == Existing::keep) {
            // The /proc entry is a link to the open file, and AT_SYMLINK_FOLLOW makes linkat link
            // that file rather than the entry itself. linkat fails with EEXIST on a taken name, so
            // this needs no check of its own.
            if (::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                failNaming(name, progress);
            }
            return;
        }
        // A link cannot replace: a hidden name first, renamed over the file then.
        std::string hidden;
        for (int attempt = 0; attempt < 16 && hidden.empty(); ++attempt) {
            hidden = hiddenName();
            if (::linkat(AT_FDCWD, self.c_str(), dir, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                if (errno != EEXIST) {
                    dos::throwErrno(errno);
                }
                hidden.clear();
            }
        }
        if (hidden.empty()) {
            dos::throwErrno(EEXIST);
        }
        if (::renameat(dir, hidden.c_str(), dir, name.c_str()) != 0) {
            // Saved first, because unlinkat may overwrite errno.
            const int err = errno;
            ::unlinkat(dir, hidden.c_str(), 0);
            dos::throwErrno(err);
        }
    }

private:
    // Held by reference, so the directory must outlive this object.
    const ExtractionDirectory& directory_;
    dos::Fd fd_;
    std::string tempName_;
    // Active only while the hidden file exists under tempName_; it also tells name() which route
    // to take.
    Temporary registered_;
};

// Returns the stored member as well, since its local extra field is needed afterwards for the
// modification time. Progress is counted in stored bytes consumed, not in bytes written.
[[nodiscard]] StoredMember copyMember(const ArchiveFile& archive, const MemberRecord& record,
                                      NewFile& file, Progress& progress) {
    const StoredMember stored = archive.member(record, progress);
    const Bytes data = stored.data;
    (void)readMember(
        data, stored.place.record,
        [&](const unsigned char* bytes, std::size_t size) {
            file.write(bytes, size);
            return true;
        },
        [&](std::size_t used) { progress.read(used, data.size()); });
    return stored;
}

[[nodiscard]] std::string extractInto(const ArchiveFile& archive, const MemberRecord& record,
                                      ExtractionDirectory& destination, Existing existing,
                                      Progress& progress) {
    const std::string bare(bareName(record.name));
    const auto present = destination.entryLike(bare);
    // An entry already there keeps its spelling: extracting "docs/readme.txt" over README.TXT
    // writes README.TXT, and that name is returned.
    const std::string name = present.value_or(bare);
    if (present && existing == Existing::keep) {
        leaveAlone(name, progress);
    }
    progress.now("writing " + named(escaped(name)));
    NewFile file(destination, extractedMode(record));
    const StoredMember stored = copyMember(archive, record, file, progress);
    // After the copy, because writing would move the modification time again, and before the
    // naming, which may close the descriptor.
    file.stamp(modificationTime(record, stored.place.localExtra), escaped(name), progress);
    file.name(name, existing, progress);
    destination.named(name);
    return name;
}

// Runs before any directory is opened or file made, so an unusable name or an unreadable member
// fails without touching the disk.
void checkMember(const MemberRecord& record, Progress& progress) {
    progress.now("checking the member name " + named(escaped(record.name)));
    if (!isSafeFileName(bareName(record.name))) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    requireReadable(record, escaped(record.name), progress);
}

}  // namespace

ExtractionDirectory::ExtractionDirectory(const std::filesystem::path& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        throw dos::DosError(dos::ErrorCode::PathNotFound);
    }
    if (fd_ < 0) {
        dos::throwErrno(errno);
    }
}

// The duplicate is closed by the destructor, while the caller's descriptor stays open and remains
// the caller's.
ExtractionDirectory::ExtractionDirectory(int held) : fd_(::fcntl(held, F_DUPFD_CLOEXEC, 0)) {
    if (fd_ < 0) {
        dos::throwErrno(errno);
    }
}

ExtractionDirectory::~ExtractionDirectory() {
    ::close(fd_);
}

std::optional<std::string> ExtractionDirectory::entryLike(const std::string& name) const {
    struct stat st {};
    // The exact spelling wins even if another entry differs only in case. Links are not followed,
    // so a dangling one counts as present.
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return name;
    }
    if (entries_) {
        // Finds a match only as long as nameBefore sorts names that sameName holds equal next to
        // each other.
        const auto it = std::lower_bound(entries_->begin(), entries_->end(), name, dos::nameBefore);
        if (it != entries_->end() && sameName(*it, name)) {
            return *it;
        }
        return std::nullopt;
    }
    std::optional<std::string> found;
    forEachEntry([&](std::string_view entry) {
        if (!found && sameName(entry, name)) {
            found = std::string(entry);
        }
    });
    return found;
}

void ExtractionDirectory::readEntries() {
    std::vector<std::string> entries;
    forEachEntry([&](std::string_view entry) { entries.emplace_back(entry); });
    std::sort(entries.begin(), entries.end(), dos::nameBefore);
    entries_ = std::move(entries);
}

void ExtractionDirectory::named(const std::string& name) {
    // Without a list from readEntries there is nothing to update, as entryLike then reads the
    // directory itself. Inserting at the upper bound keeps the order that its binary search needs.
    if (entries_) {
        entries_->insert(
            std::upper_bound(entries_->begin(), entries_->end(), name, dos::nameBefore), name);
    }
}

void ExtractionDirectory::forEachEntry(const std::function<void(std::string_view)>& visit) const {
    // fdopendir takes over the descriptor it is given and closedir closes it, so fd_ itself must
    // not be handed over. The copy shares its read position with fd_, hence the rewind: a second
    // listing would otherwise start where the first ended.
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
    while (const dirent* entry = ::readdir(listing)) {
        visit(entry->d_name);
    }
    ::closedir(listing);
}

std::string extractMember(const ArchiveFile& archive, const MemberRecord& record,
                          const std::filesystem::path& directory, Existing existing,
                          Progress& progress) {
    checkMember(record, progress);
    progress.now("opening the destination directory");
    ExtractionDirectory destination(directory);
    return extractInto(archive, record, destination, existing, progress);
}

std::string extractMember(const ArchiveFile& archive, const MemberRecord& record,
                          ExtractionDirectory& directory, Existing existing, Progress& progress) {
    checkMember(record, progress);
    return extractInto(archive, record, directory, existing, progress);
}

}  // namespace archivers
