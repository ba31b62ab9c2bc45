#include "store/Mending.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "catalog/CounterFile.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/FileLock.h"

namespace store {

using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::ReadCounter;
using catalog::RecordFile;
using catalog::WriteCounter;

void WaitForArchiveUpdates(const dos::FileSystem& fs, const GroupFiles& group) {
    for (;;) {
        // A shared lock on the archive now under the name waits for an update's lock; the
        // update then renames its new archive over the name, which is looked at again.
        const std::string& name = group.archiveFile;
        const std::filesystem::path archive = fs.toHost(name);
        const dos::Fd fd(
            ::open(archive.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
        if (!fd.valid()) {
            return;  // no archive, and so no update of one (a link is never followed)
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) {
            return;  // no archive: what stands there is said by the check
        }
        dos::takeLock(fs, fd, dos::LockKind::shared, name);
        if (::fstat(fd.get(), &held) != 0 || ::lstat(archive.c_str(), &named) != 0 ||
            (held.st_dev == named.st_dev && held.st_ino == named.st_ino)) {
            return;
        }
    }
}

std::optional<Mended> SetCounterToRecordCount(const dos::FileSystem& fs, const GroupFiles& group,
                                              const GroupLock&) {
    const int count = RecordFile(fs, group.recordFile).RecordCount();
    try {
        if (ReadCounter(fs, group.counterFile) == count) {
            return std::nullopt;
        }
    } catch (const dos::DosError& e) {
        if (e.code() != dos::ErrorCode::FileNotFound &&
            e.code() != dos::ErrorCode::InputPastEndOfFile) {
            throw;
        }
    }
    WriteCounter(fs, group.counterFile, count);
    return Mended{group.counterFile, "set to the record count, " + std::to_string(count)};
}

std::vector<Mended> RemoveLeftListFiles(const dos::FileSystem& fs) {
    std::vector<Mended> done;
    const dos::DirectoryLock lock(fs, ".");
    // Whatever lies there but a directory is the runs' own scratch: removed unread, a link
    // without following it. A directory is said by the check and left alone.
    for (std::string_view name : {"TEMP.LST", "LIST.LST"}) {
        const dos::EntryKind kind = fs.entryKind(name);
        if (kind != dos::EntryKind::none && kind != dos::EntryKind::directory) {
            fs.remove(name);
            done.push_back(Mended{std::string(name), "left behind by an archiver run, removed"});
        }
    }
    return done;
}

}  // namespace store
