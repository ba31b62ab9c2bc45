#include "catalog/Recovery.h"

#include <algorithm>
#include <optional>

#include "catalog/ArchiverCommands.h"
#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/Importing.h"
#include "catalog/Intent.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "catalog/ViewCopy.h"
#include "dos/DosError.h"
#include "dos/NameCase.h"

namespace catalog {

namespace {

[[nodiscard]] bool InArchive(const dos::FileSystem& fs, const Helpers& helpers,
                             const GroupFiles& group, std::string_view name) {
    for (const std::string& item : ListArchive(fs, helpers, group.baseName)) {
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

// The archive's member names in upper case, sorted, for many names to be looked up.
[[nodiscard]] std::vector<std::string> MemberKeys(const dos::FileSystem& fs, const Helpers& helpers,
                                                  const GroupFiles& group) {
    std::vector<std::string> keys = ListArchive(fs, helpers, group.baseName);
    for (std::string& key : keys) {
        key = UpperCase(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

[[nodiscard]] std::string_view NameIn(std::string_view record) {
    const FieldLayout& field = fieldLayout(Field::fileName);
    return WithoutBlanks(record.substr(field.offset, field.width));
}

// An import's records, first .. last, are all filed when the archive holds their members, and
// none is when it holds none of them: its one PKZIP run adds every file or none. What is there
// of the records is read as it stands; the digest proves it the import's.
[[nodiscard]] std::string RecoverImport(const dos::FileSystem& fs, const Helpers& helpers,
                                        const GroupFiles& group, const Intent& intent,
                                        const GroupLock& lock) {
    const std::vector<std::string> members = MemberKeys(fs, helpers, group);
    const auto filed = [&](std::string_view record) {
        return std::binary_search(members.begin(), members.end(), UpperCase(NameIn(record)));
    };
    const int first = intent.number;
    const int last = first - 1 + intent.count;
    RecordFile records(fs, group.recordFile);
    const int count = records.RecordCount();
    const int there = std::clamp(count, first - 1, last) - (first - 1);
    const std::string block = records.ReadBytes(first, there);
    const bool whole = there == intent.count && RecordsDigest(block) == intent.digest;
    int filedCount = 0;
    for (int i = 0; i < there; ++i) {
        filedCount += filed(std::string_view(block).substr(i * kRecordSize, kRecordSize)) ? 1 : 0;
    }
    const std::string files =
        std::to_string(intent.count) + (intent.count == 1 ? " file" : " files");
    // None filed, and the records past first - 1 provably the import's: its block whole, or
    // the record file ending inside it, where the import's write was cut short (its PKZIP runs
    // only once that write is on the disk, and nothing else appends while its note stands).
    if (filedCount == 0 && count <= last && (whole || count < last)) {
        TakeBackImport(fs, group, first, lock);
        return "an import of " + files + " cut short: taken back, none of them is filed";
    }
    if (whole && filedCount == intent.count) {
        return "an import of " + files + " cut short: complete";
    }
    // Anything else is not what the import left: each of its records whose member the archive
    // does not hold becomes the deleted form, as the repair of an entry without its file does.
    for (int i = 0; i < there; ++i) {
        const std::string_view record =
            std::string_view(block).substr(i * kRecordSize, kRecordSize);
        const CatalogueRecord stored = CatalogueRecord::fromBytes(record);
        if (!filed(record) && !IsListedDeleted(stored)) {
            records.Write(first + i, MakeDeleted(stored));
        }
    }
    records.Sync();
    return "an import of " + files + " cut short: " + std::to_string(filedCount) +
           " filed, the records of the others are the deleted form";
}

[[nodiscard]] Mended Recovered(const GroupFiles& group, const Intent& intent, bool undone) {
    const bool add = intent.kind == IntentKind::add;
    std::string text = std::string(add ? "an add of " : "a remove of ") +
                       ShownName(intent.record.fileName) + " cut short: ";
    text += !undone ? "complete"
            : add   ? "taken back, its record is the deleted form"
                    : "undone, the entry is back";
    return Mended{IntentFileName(group), std::move(text)};
}

// Anything at the note's name, a link or a FIFO too, is looked at: it is refused with its
// reason rather than passed over, since the next add would fail on it.
[[nodiscard]] bool NoteThere(const dos::FileSystem& fs, const GroupFiles& group) {
    return !group.baseName.empty() && fs.entryKind(IntentFileName(group)) != dos::EntryKind::none;
}

[[nodiscard]] std::vector<Mended> Recover(const dos::FileSystem& fs, const Helpers& helpers,
                                          const GroupFiles& group, const GroupLock& lock) {
    std::vector<Mended> done;
    const std::optional<Intent> intent = ReadIntent(fs, group);
    if (!intent) {
        return done;  // none left, or its run finished while we waited for the lock
    }
    WaitForArchiveUpdates(fs, group);
    if (intent->kind == IntentKind::import) {
        done.push_back(
            Mended{IntentFileName(group), RecoverImport(fs, helpers, group, *intent, lock)});
    } else {
        const bool inArchive =
            InArchive(fs, helpers, group, WithoutBlanks(intent->record.fileName));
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
    }
    if (intent->kind != IntentKind::remove) {
        if (std::optional<Mended> counter = SetCounterToRecordCount(fs, group, lock)) {
            done.push_back(std::move(*counter));
        }
    }
    RemoveIntent(fs, group, lock);
    return done;
}

}  // namespace

std::vector<Mended> RecoverGroup(const dos::FileSystem& fs, const Helpers& helpers,
                                 const GroupFiles& group) {
    if (!NoteThere(fs, group)) {
        return {};
    }
    const GroupLock lock(fs, group);
    return Recover(fs, helpers, group, lock);
}

CutShort FinishCutShort(const dos::FileSystem& fs, const Helpers& helpers, const GroupFiles& group,
                        const GroupLock& held) {
    CutShort cutShort;
    try {
        cutShort.done = Recover(fs, helpers, group, held);
    } catch (const dos::DosError& e) {
        cutShort.failure = e.what();
    }
    return cutShort;
}

CatalogueRecovery RecoverCatalogue(const dos::FileSystem& fs, const Helpers& helpers) {
    CatalogueRecovery recovery;
    std::vector<std::string>& done = recovery.done;
    auto attempt = [&](auto step) {
        try {
            step();
        } catch (const dos::DosError&) {
            // Left for the next start, or the next opening of the group.
        }
    };
    auto say = [&](const std::vector<Mended>& mended) {
        for (const Mended& m : mended) {
            done.push_back(m.name + ": " + m.done);
        }
    };
    for (const Group& group : kGroups) {
        attempt([&] { say(RecoverGroup(fs, helpers, LookupGroup(group.displayName))); });
    }
    attempt([&] { say(RemoveLeftListFiles(fs)); });
    attempt([&] {
        if (std::optional<PutBackDone> putBack = PutBackStrandedSetAside(fs)) {
            done.push_back(putBack->text());
            if (!putBack->keptAs.empty()) {
                recovery.notices.push_back(putBack->notice());
            }
        }
    });
    return recovery;
}

}  // namespace catalog
