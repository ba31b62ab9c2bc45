#include "store/Recovery.h"

#include <algorithm>
#include <optional>

#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "catalog/ViewCopy.h"
#include "dos/DosError.h"
#include "dos/NameCase.h"
#include "store/GroupArchive.h"
#include "store/Importing.h"
#include "store/Intent.h"

namespace store {

using catalog::CatalogueRecord;
using catalog::Field;
using catalog::FieldLayout;
using catalog::fieldLayout;
using catalog::Group;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::IsListedDeleted;
using catalog::kGroups;
using catalog::kRecordSize;
using catalog::LookupGroup;
using catalog::MakeDeleted;
using catalog::PutBackDone;
using catalog::PutBackStrandedSetAside;
using catalog::RecordFile;
using catalog::RewriteRecord;
using catalog::ShownName;
using catalog::UpperCase;
using catalog::WithoutBlanks;

namespace {

// The archive is read in process, by the archivers' own reader, and listed as ukaz lists it.
[[nodiscard]] std::vector<std::string> Listed(const dos::FileSystem& fs, const GroupFiles& group) {
    return StoredMemberNames(fs, group, archivers::StructureChecks::directory);
}

[[nodiscard]] bool InArchive(const dos::FileSystem& fs, const GroupFiles& group,
                             std::string_view name) {
    for (const std::string& item : Listed(fs, group)) {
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

// What stands at the record number a note names: nothing (the record file ends before it),
// the record as the note holds it, its deleted form, or another's record, which stays.
enum class Found { nothing, noted, deletedForm, another };

[[nodiscard]] Found FoundAt(const dos::FileSystem& fs, const GroupFiles& group,
                            const Intent& intent) {
    const std::optional<CatalogueRecord> now = RecordAt(fs, group, intent.number);
    if (!now) {
        return Found::nothing;
    }
    if (*now == intent.record) {
        return Found::noted;
    }
    return *now == MakeDeleted(intent.record) ? Found::deletedForm : Found::another;
}

// The archive's member names in upper case, sorted, for many names to be looked up.
[[nodiscard]] std::vector<std::string> MemberKeys(const dos::FileSystem& fs,
                                                  const GroupFiles& group) {
    std::vector<std::string> keys = Listed(fs, group);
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
[[nodiscard]] std::string RecoverImport(const dos::FileSystem& fs, const GroupFiles& group,
                                        const Intent& intent, const GroupLock& lock) {
    const std::vector<std::string> members = MemberKeys(fs, group);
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
    if (there == 0 && count <= first - 1) {
        TakeBackImport(fs, group, first, lock);
        return "an import of " + files + " cut short before it wrote a record (none of them in " +
               group.archiveFile + "): nothing to take back";
    }
    if (filedCount == 0 && count <= last && (whole || count < last)) {
        TakeBackImport(fs, group, first, lock);
        return "an import of " + files + " cut short before any was in " + group.archiveFile +
               ": taken back, its " + std::to_string(there) +
               (there == 1 ? " record" : " records") + " gone";
    }
    if (whole && filedCount == intent.count) {
        return "an import of " + files + " cut short once all were in " + group.archiveFile +
               ": complete, the entries stay";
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
    return "an import of " + files + " cut short: " + std::to_string(filedCount) + " in " +
           group.archiveFile + ", the records of the others are now the deleted form";
}

// Finishes or undoes an add or a remove by what it left: the record the note names and whether
// the archive holds its member. What was found and what was done, in words for the user.
[[nodiscard]] std::string RecoverChange(const dos::FileSystem& fs, const GroupFiles& group,
                                        const Intent& intent, bool inArchive,
                                        const GroupLock& lock) {
    const bool add = intent.kind == IntentKind::add;
    const std::string name = ShownName(intent.record.fileName);
    const std::string record = "record " + std::to_string(intent.number);
    const std::string held = (inArchive ? "" : "not ") + std::string("in ") + group.archiveFile;
    std::string text = std::string(add ? "an add of " : "a remove of ") + name + " cut short, ";
    switch (FoundAt(fs, group, intent)) {
        case Found::nothing:
            return text + "before it wrote " + record + " (" + name + " " + held +
                   "): nothing to finish or undo";
        case Found::another:
            return text + record + " is another entry's now (" + name + " " + held +
                   "): left as it is";
        case Found::noted:
            if (add && inArchive) {
                return text + "once " + name + " was in " + group.archiveFile +
                       ": complete, the entry stays";
            }
            if (add) {
                RewriteRecord(fs, group, intent.number, MakeDeleted(intent.record), lock);
                return text + "before " + name + " was in " + group.archiveFile + ": taken back, " +
                       record + " is the deleted form";
            }
            if (inArchive) {
                return text + "before it changed " + record +
                       ": nothing was removed, the entry "
                       "stays";
            }
            RewriteRecord(fs, group, intent.number, MakeDeleted(intent.record), lock);
            return text + "once " + name + " was gone from " + group.archiveFile + ": complete, " +
                   record + " is now the deleted form";
        case Found::deletedForm:
            if (add) {
                return text + record + " the deleted form already: nothing to take back";
            }
            if (inArchive) {
                RewriteRecord(fs, group, intent.number, intent.record, lock);
                return text + "before " + name + " was gone from " + group.archiveFile +
                       ": undone, the entry is back";
            }
            return text + "once " + name + " was gone from " + group.archiveFile + ": complete, " +
                   record + " is the deleted form";
    }
    return text;
}

// Anything at the note's name, a link or a FIFO too, is looked at: it is refused with its
// reason rather than passed over, since the next add would fail on it.
[[nodiscard]] bool NoteThere(const dos::FileSystem& fs, const GroupFiles& group) {
    return !group.baseName.empty() && fs.entryKind(IntentFileName(group)) != dos::EntryKind::none;
}

[[nodiscard]] std::vector<Mended> Recover(const dos::FileSystem& fs, const GroupFiles& group,
                                          const GroupLock& lock) {
    std::vector<Mended> done;
    const std::optional<Intent> intent = ReadIntent(fs, group);
    if (!intent) {
        return done;  // none left, or its run finished while we waited for the lock
    }
    WaitForArchiveUpdates(fs, group);
    if (intent->kind == IntentKind::import) {
        done.push_back(Mended{IntentFileName(group), RecoverImport(fs, group, *intent, lock)});
    } else {
        const bool inArchive = InArchive(fs, group, WithoutBlanks(intent->record.fileName));
        done.push_back(
            Mended{IntentFileName(group), RecoverChange(fs, group, *intent, inArchive, lock)});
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

std::vector<Mended> RecoverGroup(const dos::FileSystem& fs, const GroupFiles& group) {
    if (!NoteThere(fs, group)) {
        return {};
    }
    const GroupLock lock(fs, group);
    return Recover(fs, group, lock);
}

std::vector<Mended> RecoverGroup(const dos::FileSystem& fs, const GroupFiles& group,
                                 const GroupLock& held) {
    if (!NoteThere(fs, group)) {
        return {};
    }
    return Recover(fs, group, held);
}

CutShort FinishCutShort(const dos::FileSystem& fs, const GroupFiles& group, const GroupLock& held) {
    CutShort cutShort;
    try {
        cutShort.done = Recover(fs, group, held);
    } catch (const dos::DosError& e) {
        cutShort.failure = e.what();
    }
    return cutShort;
}

CatalogueRecovery RecoverCatalogue(const dos::FileSystem& fs) {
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
        attempt([&] { say(RecoverGroup(fs, LookupGroup(group.displayName))); });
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

}  // namespace store
