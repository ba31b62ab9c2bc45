/*
 * Takes an entry out in an order that a run cut short can be recovered from: the intent note goes
 * in first and comes out last, around the record's change and the archiver's run. One lock covers
 * it all, from the check that the record is live to the return.
 */
#include "catalog/Removal.h"

#include "catalog/GroupLock.h"
#include "catalog/Intent.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "ui/dos/DosError.h"

namespace catalog {

RemovalOutcome RemoveFromGroup(const dos::FileSystem& fs, const GroupFiles& group, int n,
                               std::string_view fileName, const ArchiverWatch& watch) {
    const GroupLock lock(fs, group);
    RemovalOutcome outcome;
    const std::optional<CatalogueRecord> before =
        LiveRecordAt(RecordFile(fs, group.recordFile), n, fileName);
    if (!before) {
        outcome.result = Removed::notFound;
        return outcome;
    }
    WriteIntent(fs, group, Intent{IntentKind::remove, n, *before}, lock);
    try {
        RewriteRecord(fs, group, n, MakeDeleted(*before), lock);
    } catch (const dos::DosError&) {
        // The archiver has not started yet, so the note is dropped before the failure is passed
        // on.
        RemoveIntent(fs, group, lock);
        throw;
    }
    if (watch.starting) {
        watch.starting();
    }
    outcome.run = RunRemove(fs, group.baseName, before->fileName);
    if (!outcome.run.ok()) {
        outcome.result = Removed::archiverFailed;
        outcome.takeBackFailure = TakeBackRecord(fs, group, n, *before, lock);
        if (outcome.takeBackFailure) {
            return outcome;  // the note stays: the next opening of the group puts it back
        }
    }
    // Reached after a successful run and after a take-back that worked.
    RemoveIntent(fs, group, lock);
    return outcome;
}

}  // namespace catalog
