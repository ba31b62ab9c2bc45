#include "catalog/Recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "catalog/ArchiverCommands.h"
#include "catalog/CounterFile.h"
#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/Intent.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "catalog/ViewCopy.h"
#include "ui/dos/DosError.h"
#include "ui/dos/Fd.h"
#include "ui/dos/FileLock.h"
#include "ui/dos/NameCase.h"

namespace catalog {

namespace {

// An archiver updating the archive holds a lock on it until the new archive has replaced it: a
// shared lock on the archive now under the name waits for that. An archiver that outlived the
// MORAK that ran it is heard out before its archive is read.
void WaitForArchiveUpdates(const dos::FileSystem& fs, const GroupFiles& group) {
    for (;;) {
        const std::filesystem::path archive = fs.toHost(group.baseName + ".ZIP");
        const dos::Fd fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!fd.valid()) {
            return;  // no archive, and so no update of one
        }
        while (::flock(fd.get(), LOCK_SH) != 0 && errno == EINTR) {
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) != 0 || ::stat(archive.c_str(), &named) != 0 ||
            (held.st_dev == named.st_dev && held.st_ino == named.st_ino)) {
            return;
        }
    }
}

[[nodiscard]] bool InArchive(const dos::FileSystem& fs, const GroupFiles& group,
                             std::string_view name) {
    for (const std::string& item : ListArchive(fs, group.baseName)) {
        if (dos::sameName(item, name)) {
            return true;
        }
    }
    return false;
}

[[nodiscard]] std::optional<CatalogueRecord> RecordAt(const dos::FileSystem& fs,
                                                      const GroupFiles& group, int n) {
    const RecordFile records(fs, group.recordFile);
    if (n > records.RecordCount()) {
        return std::nullopt;
    }
    return records.Read(n);
}

// The record number the note names, made what it should be when it is one of the two forms the
// operation may have left there; any other record there is another's and stays.
[[nodiscard]] bool Replace(const dos::FileSystem& fs, const GroupFiles& group, int n,
                           const CatalogueRecord& was, const CatalogueRecord& becomes,
                           const GroupLock& lock) {
    const std::optional<CatalogueRecord> now = RecordAt(fs, group, n);
    if (!now || *now != was) {
        return false;
    }
    RewriteRecord(fs, group, n, becomes, lock);
    return true;
}

[[nodiscard]] std::string Recovered(const GroupFiles& group, const Intent& intent, bool undone) {
    const bool add = intent.kind == IntentKind::add;
    return group.baseName + ": " + (add ? "an add of " : "a remove of ") +
           ShownName(intent.record.fileName) + " cut short " +
           (!undone ? "was complete"
            : add   ? "taken back"
                    : "undone: the entry is back");
}

void SetCounterToRecords(const dos::FileSystem& fs, const GroupFiles& group,
                         std::vector<std::string>& done) {
    const int count = RecordFile(fs, group.recordFile).RecordCount();
    if (ReadCounter(fs, group.counterFile) != count) {
        WriteCounter(fs, group.counterFile, count);
        done.push_back(group.baseName + ": counter set to the record count, " +
                       std::to_string(count));
    }
}

void RemoveListFiles(const dos::FileSystem& fs, std::vector<std::string>& done) {
    const dos::DirectoryLock lock(fs, ".");
    for (std::string_view name : {"temp.lst", "list.lst"}) {
        if (fs.fileExists(name)) {
            fs.remove(name);
            done.push_back(std::string(name) + " left behind, removed");
        }
    }
}

}  // namespace

std::vector<std::string> RecoverGroup(const dos::FileSystem& fs, const GroupFiles& group) {
    std::vector<std::string> done;
    if (group.baseName.empty() || !fs.fileExists(IntentFileName(group))) {
        return done;
    }
    const GroupLock lock(fs, group);
    const std::optional<Intent> intent = ReadIntent(fs, group);
    if (!intent) {
        return done;  // the run finished while we waited for the lock
    }
    WaitForArchiveUpdates(fs, group);
    const bool inArchive = InArchive(fs, group, WithoutBlanks(intent->record.fileName));
    const CatalogueRecord deleted = MakeDeleted(intent->record);
    const int n = intent->number;
    bool undone = false;
    if (intent->kind == IntentKind::add) {
        undone = !inArchive && Replace(fs, group, n, intent->record, deleted, lock);
    } else if (inArchive) {
        undone = Replace(fs, group, n, deleted, intent->record, lock);
    } else {
        // The member is gone: the remove is complete once its record is the deleted form.
        (void)Replace(fs, group, n, intent->record, deleted, lock);
    }
    done.push_back(Recovered(group, *intent, undone));
    if (intent->kind == IntentKind::add) {
        SetCounterToRecords(fs, group, done);
    }
    RemoveIntent(fs, group, lock);
    return done;
}

std::vector<std::string> RecoverCatalogue(const dos::FileSystem& fs) {
    std::vector<std::string> done;
    auto attempt = [&](auto step) {
        try {
            step();
        } catch (const dos::DosError&) {
            // Left for the next start, or the next opening of the group.
        }
    };
    for (const Group& group : kGroups) {
        attempt([&] {
            for (std::string& line : RecoverGroup(fs, LookupGroup(group.displayName))) {
                done.push_back(std::move(line));
            }
        });
    }
    attempt([&] { RemoveListFiles(fs, done); });
    attempt([&] {
        if (std::optional<std::string> putBack = PutBackStrandedSetAside(fs)) {
            done.push_back(std::move(*putBack));
        }
    });
    return done;
}

}  // namespace catalog
