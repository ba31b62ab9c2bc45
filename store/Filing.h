#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"
#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "store/Recovery.h"

namespace store {

// The operations on a group's files, below every window: each is handed the group and what it
// works on and says what happened; failures of file operations are thrown (DosError). The
// windows and the command line both call these.

// What an operation shows while its archiver runs: starting just before the run, progress as the
// archiver reports it. Either may be empty.
struct ArchiverWatch {
    std::function<void()> starting;
    catalog::ProgressReport progress;
};

// Whether the group holds a file of that name already: the archive's listing holds it inside
// an item (without regard to case), or a listed record has that name in any letter case, so
// that two live records never share a name. Fails as ListArchive does.
[[nodiscard]] bool IsFiled(const dos::FileSystem& fs, const catalog::Helpers& helpers,
                           const catalog::GroupFiles& group, std::string_view name);

// cutShortLeft: an add or a remove that a dead run left in the group cannot be finished now, and
// nothing is done.
enum class Filed { yes, duplicate, archiverFailed, cutShortLeft };

struct FilingOutcome {
    Filed result = Filed::yes;
    int number = 0;            // the new record's number; 0 for a duplicate
    catalog::ArchiverRun run;  // PKZIP's run
    // The standard text of a failure to turn the new record into the deleted form after PKZIP
    // failed; the next opening of the group finishes that.
    std::optional<std::string> takeBackFailure;
    // What a dead run left in the group, finished first, or why that cannot be done now.
    CutShort cutShort;
};

// Files the file at path into the group under the given header (its file name the name to
// file under). Under the group's lock, from the check to the end of PKZIP: what a dead run left
// finished first (FinishCutShort), the duplicate check again (another MORAK may have filed the
// name meanwhile), the intent noted, the record written at RecordCount() + 1 and synced, the
// counter set to that number, then PKZIP. A failed PKZIP turns the new record into the deleted
// form in place, which needs no room on the disk and keeps record count and counter equal,
// unless the archive holds the file after all (a run killed once its append was on the disk):
// then it is filed. A
// PKZIP that cannot start for what lies in its list file's place fails before anything is
// written. A failure before PKZIP runs is thrown with nothing left written.
[[nodiscard]] FilingOutcome FileIntoGroup(const dos::FileSystem& fs,
                                          const catalog::Helpers& helpers,
                                          const catalog::GroupFiles& group,
                                          const catalog::CatalogueRecord& record,
                                          std::string_view path, const ArchiverWatch& watch = {});

}  // namespace store
