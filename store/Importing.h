#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "store/Filing.h"
#include "store/Recovery.h"

namespace store {

// The files of one import, in the order their records go into the record file: each one's
// record (its file name the name it is filed under, every field fitted) and the host path PKZIP
// reads it from. Compact, for an import of 100,000 files: the records lie in one block.
struct ImportFiles {
    std::string records;  // kRecordSize bytes a file
    std::function<std::string_view(std::size_t file)> path;

    [[nodiscard]] std::size_t size() const { return records.size() / catalog::kRecordSize; }
    // The name file i is filed under: its record's file name without the blanks.
    [[nodiscard]] std::string_view name(std::size_t file) const;
};

// Decides, under the group's lock once the duplicate check is done, whether the files that are
// not duplicates are filed: given the duplicates, the files (indexes) the group holds already.
using ImportDecision = std::function<bool(const std::vector<std::size_t>& duplicates)>;

struct ImportOutcome {
    // What a dead run left, finished first; with a failure the import does nothing.
    CutShort cutShort;
    std::vector<std::size_t> duplicates;  // ascending
    // Whether the records were written and PKZIP run for every file but the duplicates; false
    // when the decision was not to, or none was left to file.
    bool attempted = false;
    int first = 0;             // the first new record's number
    catalog::ArchiverRun run;  // PKZIP's one run
    // PKZIP failed once its append was whole (killed after its last sync, say): every file is
    // in the archive, and the records stay.
    bool heldAfterAll = false;
    // The standard text of a failure to take the records back after PKZIP failed; the next
    // opening of the group finishes that.
    std::optional<std::string> takeBackFailure;

    [[nodiscard]] bool filed() const { return attempted && (run.ok() || heldAfterAll); }
};

// Files many files into the group in one operation, each as FileIntoGroup would file it alone:
// under the group's lock once, a note left by a run that died finished first (FinishCutShort);
// the duplicate
// check of all the names at once, against the archive's listing and the listed records, as
// IsFiled has it; the decision; a PKZIP that could not start for what lies in its list file's
// place refused before anything is written; then one note for the whole import (the first record's
// number, the count and a digest of the records), the records written in one block and synced, the
// counter set, and one PKZIP run that adds every file or none. A failed PKZIP takes the records
// back, once the archive's listing has settled what it left: the record file is cut to its old
// length and the counter set to it, so that a failed import leaves the group as it was; where
// the archive holds every file after all, the records stay. A failure before PKZIP runs is thrown
// with nothing left written. The names must differ from one another without regard to case.
[[nodiscard]] ImportOutcome ImportIntoGroup(const dos::FileSystem& fs,
                                            const catalog::Helpers& helpers,
                                            const catalog::GroupFiles& group,
                                            const ImportFiles& files, const ImportDecision& decide,
                                            const ArchiverWatch& watch = {});

// The files (indexes, ascending) that the group holds already, as ImportIntoGroup finds them,
// changing nothing: what a dry run of an import says.
[[nodiscard]] std::vector<std::size_t> ImportDuplicates(const dos::FileSystem& fs,
                                                        const catalog::Helpers& helpers,
                                                        const catalog::GroupFiles& group,
                                                        const ImportFiles& files);

// Takes an import's records back, from record first on: the record file cut after first - 1
// records and synced, the counter set to the record count. Throws DosError.
void TakeBackImport(const dos::FileSystem& fs, const catalog::GroupFiles& group, int first,
                    const catalog::GroupLock& held);

}  // namespace store
