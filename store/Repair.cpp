#include "store/Repair.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "store/GroupArchive.h"
#include "store/Intent.h"
#include "store/LeftFiles.h"
#include "store/Recovery.h"

namespace store {

using catalog::CatalogueRecord;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::IsListedDeleted;
using catalog::MakeDeleted;
using catalog::RecordFile;
using catalog::RewriteRecord;
using catalog::ShownName;
using catalog::WithoutBlanks;

namespace {

// A listed record without its member says "File not found" whenever it is opened, and its name
// can never be filed again: its deleted form keeps the slot and the name.
void MarkRecordsWithoutMembers(const dos::FileSystem& fs, const GroupFiles& group,
                               const MemberNames& members, const GroupLock& lock,
                               const std::function<void(const Mended&)>& done) {
    WaitForArchiveUpdates(fs, group);
    const std::string& archive = group.archiveFile;
    if (!fs.fileExists(archive)) {
        return;
    }
    // Without a listed record no member is looked for: an empty archive that a first add or
    // import killed halfway left, once its records are taken back, is no damage.
    bool anyListed = false;
    RecordFile(fs, group.recordFile).ForEach([&](int, const CatalogueRecord& record) {
        anyListed = !IsListedDeleted(record);
        return !anyListed;
    });
    if (!anyListed) {
        return;
    }
    std::set<std::string> held;
    for (const std::string& name : members(fs, group)) {
        held.insert(ShownName(name));
    }
    std::vector<std::pair<int, CatalogueRecord>> lost;
    RecordFile(fs, group.recordFile).ForEach([&](int n, const CatalogueRecord& record) {
        if (!IsListedDeleted(record) && !held.contains(ShownName(record.fileName))) {
            lost.emplace_back(n, record);
        }
        return true;
    });
    for (const auto& [n, record] : lost) {
        RewriteRecord(fs, group, n, MakeDeleted(record), lock);
        done(Mended{std::string(WithoutBlanks(record.fileName)),
                    "record " + std::to_string(n) + " is now the deleted form: " + archive +
                        " holds no member of that name"});
    }
}

}  // namespace

void RepairGroup(const dos::FileSystem& fs, const GroupFiles& group, const MemberNames& members,
                 const std::function<void(const Mended&)>& done, const GroupLock& lock) {
    for (const Mended& recovered : RecoverGroup(fs, group, lock)) {
        done(recovered);
    }
    if (fs.fileExists(IntentFileName(group))) {
        return;  // a note that is none: it comes first
    }
    // The counter first: it needs nothing of an archive that may not be readable.
    if (const std::optional<Mended> counter = SetCounterToRecordCount(fs, group, lock)) {
        done(*counter);
    }
    MarkRecordsWithoutMembers(fs, group, members, lock, done);
}

void MendGroup(const dos::FileSystem& fs, const GroupFiles& group, bool emptyArchiveExplained,
               const std::function<void(const Mended&)>& done,
               const std::function<void(const std::exception&)>& failed, const GroupLock& held) {
    const auto step = [&](const auto& mend) {
        try {
            mend();
        } catch (const std::exception& e) {
            failed(e);
        }
    };
    const auto doneIf = [&](const std::optional<Mended>& mended) {
        if (mended) {
            done(*mended);
        }
    };
    step([&] { doneIf(SettleStoppedAppend(fs, group)); });
    step([&] { doneIf(CompactArchive(fs, group)); });
    step([&] { RepairGroup(fs, group, MembersToRepairBy, done, held); });
    step([&] {
        for (const Mended& m : RemoveLeftFiles(fs, group, held)) {
            done(m);
        }
    });
    if (emptyArchiveExplained) {
        step([&] { doneIf(RemoveEmptyArchive(fs, group, held)); });
    }
}

}  // namespace store
