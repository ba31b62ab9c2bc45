#include "store/Filing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "catalog/CounterFile.h"
#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "dos/DosError.h"
#include "dos/NameCase.h"
#include "store/Intent.h"

namespace store {

using catalog::AppendRecord;
using catalog::ArchiverRun;
using catalog::BlockedRun;
using catalog::CatalogueRecord;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::Helpers;
using catalog::IsListedDeleted;
using catalog::ListArchive;
using catalog::MakeDeleted;
using catalog::PkzipAddLine;
using catalog::ReadCounter;
using catalog::RecordFile;
using catalog::RunAdd;
using catalog::RunDuplicateCheck;
using catalog::TakeBackRecord;
using catalog::WithoutBlanks;

namespace {

[[nodiscard]] bool ListedUnder(const dos::FileSystem& fs, const GroupFiles& group,
                               std::string_view name) {
    const RecordFile records(fs, group.recordFile);
    bool found = false;
    records.ForEach([&](int, const CatalogueRecord& record) {
        found = !IsListedDeleted(record) && dos::sameName(WithoutBlanks(record.fileName), name);
        return !found;
    });
    return found;
}

// Whether a PKZIP that failed filed the file all the same. One killed halfway leaves its append
// to the next archiver run, and the listing is one: it settles what was left now, so that the
// archive is whole again for every reader, and keeps the new member only when it checks whole
// (a run killed once its append was on the disk). The record then stays, as recovery would keep
// it: taking it back would leave a member no entry lists.
[[nodiscard]] bool FiledAfterAll(const dos::FileSystem& fs, const Helpers& helpers,
                                 const GroupFiles& group, std::string_view fileName) {
    try {
        const std::vector<std::string> items = ListArchive(fs, helpers, group.baseName);
        return std::any_of(items.begin(), items.end(), [&](const std::string& item) {
            return dos::sameName(item, WithoutBlanks(fileName));
        });
    } catch (const dos::DosError&) {
        return false;
    }
}

// The number the new record will get: the record count, not the counter, says where it goes.
// The counter is read for its failures alone, before anything is written.
[[nodiscard]] int NextNumber(const dos::FileSystem& fs, const GroupFiles& group) {
    const RecordFile records(fs, group.recordFile);
    static_cast<void>(ReadCounter(fs, group.counterFile));
    return records.RecordCount() + 1;
}

}  // namespace

bool IsFiled(const dos::FileSystem& fs, const Helpers& helpers, const GroupFiles& group,
             std::string_view name) {
    return RunDuplicateCheck(fs, helpers, group.baseName, name) ||
           ListedUnder(fs, group, WithoutBlanks(name));
}

FilingOutcome FileIntoGroup(const dos::FileSystem& fs, const Helpers& helpers,
                            const GroupFiles& group, const CatalogueRecord& record,
                            std::string_view path, const ArchiverWatch& watch) {
    const GroupLock lock(fs, group);
    FilingOutcome outcome;
    outcome.cutShort = FinishCutShort(fs, group, lock);
    if (outcome.cutShort.failure) {
        outcome.result = Filed::cutShortLeft;
        return outcome;
    }
    if (IsFiled(fs, helpers, group, record.fileName)) {
        outcome.result = Filed::duplicate;
        return outcome;
    }
    if (std::optional<ArchiverRun> blocked = BlockedRun(fs, PkzipAddLine(group.baseName, path))) {
        outcome.result = Filed::archiverFailed;
        outcome.run = std::move(*blocked);
        return outcome;
    }
    const Intent intent{IntentKind::add, NextNumber(fs, group), record.fitted()};
    WriteIntent(fs, group, intent, lock);
    try {
        outcome.number = AppendRecord(fs, group, record, lock);
    } catch (const dos::DosError&) {
        RemoveIntent(fs, group, lock);
        throw;
    }
    if (watch.starting) {
        watch.starting();
    }
    outcome.run = RunAdd(fs, helpers, group.baseName, path, watch.progress);
    if (!outcome.run.ok() && !FiledAfterAll(fs, helpers, group, record.fileName)) {
        outcome.result = Filed::archiverFailed;
        outcome.takeBackFailure =
            TakeBackRecord(fs, group, outcome.number, MakeDeleted(record), lock);
        if (outcome.takeBackFailure) {
            return outcome;  // the note stays: the next opening of the group takes it back
        }
    }
    RemoveIntent(fs, group, lock);
    return outcome;
}

}  // namespace store
