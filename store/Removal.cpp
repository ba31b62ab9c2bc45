/*
 * Takes a member out of a group's archive and, where a record lists it, turns that record into the
 * deleted form. Both functions hold the group's lock until they return, and first have
 * FinishCutShort settle what a dead run left, stopping there if it cannot. RemoveFromGroup then
 * keeps a fixed order: note, record, PKZIP, note gone. RemoveUnlistedMember changes no record, so
 * it goes from its check straight to PKZIP.
 */
#include "store/Removal.h"

#include "catalog/GroupLock.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "dos/DosError.h"
#include "store/Intent.h"

namespace store {

using catalog::ArchiverRun;
using catalog::BlockedRun;
using catalog::CatalogueRecord;
using catalog::FindEntryNamed;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::Helpers;
using catalog::Live;
using catalog::LiveRecordAt;
using catalog::MakeDeleted;
using catalog::PkzipDeleteLine;
using catalog::RecordFile;
using catalog::RewriteRecord;
using catalog::RunRemove;
using catalog::TakeBackRecord;

namespace {

// A remove that cannot finish what a dead run left does nothing.
[[nodiscard]] bool CutShortLeft(const dos::FileSystem& fs, const GroupFiles& group,
                                const GroupLock& lock, RemovalOutcome& outcome) {
    // Kept whatever follows, so even a notFound outcome reports what was mended here.
    outcome.cutShort = FinishCutShort(fs, group, lock);
    if (outcome.cutShort.failure) {
        outcome.result = Removed::cutShortLeft;
    }
    return outcome.cutShort.failure.has_value();
}

}  // namespace

RemovalOutcome RemoveFromGroup(const dos::FileSystem& fs, const Helpers& helpers,
                               const GroupFiles& group, int n, std::string_view fileName,
                               const ArchiverWatch& watch) {
    const GroupLock lock(fs, group);
    RemovalOutcome outcome;
    if (CutShortLeft(fs, group, lock, outcome)) {
        return outcome;
    }
    // Read only after the recovery, which may itself have changed record n.
    const std::optional<CatalogueRecord> before =
        LiveRecordAt(RecordFile(fs, group.recordFile), n, fileName);
    if (!before) {
        outcome.result = Removed::notFound;
        return outcome;
    }
    // Asked before the note is written, so a blocked run leaves nothing to undo.
    if (std::optional<ArchiverRun> blocked =
            BlockedRun(fs, PkzipDeleteLine(group.baseName, before->fileName))) {
        outcome.result = Removed::archiverFailed;
        outcome.run = std::move(*blocked);
        return outcome;
    }
    // The note carries the record as it was and must come before the rewrite, after which the
    // record file holds the deleted form in its place.
    WriteIntent(fs, group, Intent{IntentKind::remove, n, *before}, lock);
    try {
        RewriteRecord(fs, group, n, MakeDeleted(*before), lock);
    } catch (const dos::DosError&) {
        RemoveIntent(fs, group, lock);
        throw;
    }
    if (watch.starting) {
        watch.starting();
    }
    outcome.run = RunRemove(fs, helpers, group.baseName, before->fileName);
    if (!outcome.run.ok()) {
        outcome.result = Removed::archiverFailed;
        // The result stays archiverFailed either way; takeBackFailure alone tells whether the
        // record is back.
        outcome.takeBackFailure = TakeBackRecord(fs, group, n, *before, lock);
        if (outcome.takeBackFailure) {
            return outcome;  // the note stays: the next opening of the group puts it back
        }
    }
    RemoveIntent(fs, group, lock);
    return outcome;
}

RemovalOutcome RemoveUnlistedMember(const dos::FileSystem& fs, const Helpers& helpers,
                                    const GroupFiles& group, std::string_view name) {
    const GroupLock lock(fs, group);
    RemovalOutcome outcome;
    if (CutShortLeft(fs, group, lock, outcome)) {
        return outcome;
    }
    // The recovery may just have given a record back: a remove that died before PKZIP deleted the
    // member lists that name again, and the member must then stay.
    if (FindEntryNamed(fs, group, name, Live::listed)) {
        outcome.result = Removed::notFound;
        return outcome;
    }
    outcome.run = RunRemove(fs, helpers, group.baseName, name);
    if (!outcome.run.ok()) {
        outcome.result = Removed::archiverFailed;
    }
    return outcome;
}

}  // namespace store
