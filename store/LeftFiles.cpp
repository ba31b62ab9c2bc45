/*
 * Clears away what a killed run leaves beside a group's files: pkzip's unfinished archives,
 * numbered copies of the counter and the note, and an archive of 0 bytes. FindLeftFiles picks the
 * temporaries out of the directory by the shape of their names and opens none of them;
 * RemoveLeftFiles works from that list, and RemoveEmptyArchive judges by the records and the
 * archive's size. The caller holds the group's lock throughout. The archive's own lock is a second
 * one: it is probed for the listing, and taken before pkzip's temporaries or the archive are
 * removed.
 */
#include "store/LeftFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "archivers/ArchiveLock.h"
#include "archivers/NewArchive.h"
#include "archivers/Progress.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/NameCase.h"
#include "store/Intent.h"

namespace store {

using catalog::CatalogueRecord;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::IsListedDeleted;
using catalog::RecordFile;

namespace {

// pkzip's temporary names end in six characters that mkostemp chose.
constexpr std::size_t kUniqueLength = 6;
// The copies that replace a small file end in a number of up to six digits and ".tmp".
constexpr std::size_t kMostDigits = 6;
constexpr std::string_view kCopyEnd = ".tmp";

// The name must be longer than the prefix, so a bare prefix with nothing after it does not match.
[[nodiscard]] bool StartsWithName(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() && dos::sameName(name.substr(0, prefix.size()), prefix);
}

// As pkzip's next update finds them to remove (archivers::removeLeftovers).
[[nodiscard]] bool IsPkzipTemporary(std::string_view name, const std::string& archive) {
    const std::string prefix = archivers::temporaryPrefix(archive);
    return name.size() == prefix.size() + kUniqueLength && StartsWithName(name, prefix);
}

// ".HRY.IDX.123456.tmp": the copy that replaces HRY.IDX in one step.
[[nodiscard]] bool IsReplacingCopy(std::string_view name, const std::string& file) {
    const std::string prefix = "." + file + ".";
    if (!StartsWithName(name, prefix) || !name.ends_with(kCopyEnd)) {
        return false;
    }
    // In ".HRY.IDX.tmp" the prefix and the end share a dot: the length, 12 - 9 - 4, wraps round to
    // npos and the substring is "tmp", which fails the digit test below.
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - kCopyEnd.size());
    return !digits.empty() && digits.size() <= kMostDigits &&
           std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Whether another run holds the archive's lock now: an update is at work on it.
[[nodiscard]] bool ArchiveBusy(const dos::FileSystem& fs, const std::string& archive) {
    // O_NONBLOCK keeps a FIFO at this name from stalling the open, and O_NOFOLLOW refuses a link.
    const dos::Fd fd(::open(fs.toHost(archive).c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    // A shared lock is refused only while another holds an exclusive one, which shows as
    // EWOULDBLOCK. A signal means another try; any other error counts as not busy.
    while (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno == EWOULDBLOCK;
        }
    }
    return false;
}

[[nodiscard]] Mended Removed(const LeftFile& left) {
    return Mended{left.name,
                  "a copy of " + left.becomes + " that a run killed midway left, removed"};
}

}  // namespace

std::vector<LeftFile> FindLeftFiles(const dos::FileSystem& fs, const GroupFiles& group) {
    std::vector<LeftFile> left;
    const dos::DirStream listing(fs.toHost(".").c_str());
    if (listing.get() == nullptr) {
        return left;  // a directory that cannot be read is said by the checks of the files
    }
    const std::string intent = IntentFileName(group);
    std::optional<bool> archiveBusy;  // asked only of a group beside which pkzip's copy lies
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name(entry->d_name);
        if (IsPkzipTemporary(name, group.archiveFile)) {
            // Asked once for the whole listing, so all of pkzip's temporaries get the same answer.
            if (!archiveBusy) {
                archiveBusy = ArchiveBusy(fs, group.archiveFile);
            }
            if (!*archiveBusy) {
                left.push_back(LeftFile{std::string(name), group.archiveFile, true});
            }
        }
        for (const std::string* file : {&group.counterFile, &intent}) {
            if (IsReplacingCopy(name, *file)) {
                left.push_back(LeftFile{std::string(name), *file, false});
            }
        }
    }
    // readdir promises no order; sorting gives the same report for the same files.
    std::sort(left.begin(), left.end(),
              [](const LeftFile& a, const LeftFile& b) { return a.name < b.name; });
    return left;
}

std::vector<Mended> RemoveLeftFiles(const dos::FileSystem& fs, const GroupFiles& group,
                                    const GroupLock&) {
    std::vector<Mended> done;
    const std::vector<LeftFile> left = FindLeftFiles(fs, group);
    const std::filesystem::path directory = fs.toHost(".");
    const auto gone = [&](const LeftFile& file) {
        struct stat st {};
        // lstat looks at the name itself, so a link whose target is missing is still there to be
        // removed.
        return ::lstat((directory / file.name).c_str(), &st) != 0 && errno == ENOENT;
    };
    if (std::any_of(left.begin(), left.end(), [](const LeftFile& file) { return file.archive; })) {
        archivers::Progress progress;
        progress.askWaitsOf(fs.lockWait());
        const archivers::ArchiveLock lock(fs.toHost(group.archiveFile), group.archiveFile, progress,
                                          archivers::ArchiveLock::Missing::absent);
        // With an archive present, pkzip's temporaries go here while its lock is held; the loop
        // below then finds them gone and only reports them.
        if (lock.exists()) {
            archivers::removeLeftovers(lock);
        }
    }
    for (const LeftFile& file : left) {
        // Without an archive no update is at work, and pkzip's copies go as the others do.
        if (!gone(file) && ::unlink((directory / file.name).c_str()) != 0 && errno != ENOENT) {
            dos::throwErrno(errno);
        }
        // Reached also for a file that had already vanished, so every file of the list is reported
        // unless a failure throws first.
        done.push_back(Removed(file));
    }
    return done;
}

std::optional<Mended> RemoveEmptyArchive(const dos::FileSystem& fs, const GroupFiles& group,
                                         const GroupLock&) {
    bool listed = false;
    // Stops at the first listed record, since a later deleted one would set the flag back. With no
    // records at all it stays false, and the archive may go.
    RecordFile(fs, group.recordFile).ForEach([&](int, const CatalogueRecord& r) {
        listed = !IsListedDeleted(r);
        return !listed;
    });
    if (listed) {
        return std::nullopt;
    }
    archivers::Progress progress;
    progress.askWaitsOf(fs.lockWait());
    archivers::ArchiveLock lock(fs.toHost(group.archiveFile), group.archiveFile, progress,
                                archivers::ArchiveLock::Missing::absent);
    struct stat st {};
    // The size is read through the locked descriptor, so it is that of the file the lock is on,
    // and only after the wait for the lock, when an update may have filled the archive.
    if (!lock.exists() || ::fstat(lock.fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) {
        return std::nullopt;
    }
    archivers::removeArchive(lock, group.archiveFile, progress);
    return Mended{group.archiveFile,
                  "0 bytes, made by a first add or import killed before pkzip had written "
                  "the archive: removed"};
}

}  // namespace store
