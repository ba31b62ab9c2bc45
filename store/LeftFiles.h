#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"
#include "store/Mending.h"

namespace store {

// The files that a run killed midway leaves beside a group's files, by the names MORAK gives
// them; a user's file of any other name is never one of them.

// A temporary that a killed run left: its name as the directory spells it, and the file it
// was to become.
struct LeftFile {
    std::string name;
    std::string becomes;   // "HRY.ZIP", "HRY.IDX", ".HRY.intent"
    bool archive = false;  // pkzip's new archive, not a copy of a small file
};

// The temporaries beside the group's files: pkzip's new archive (".HRY.ZIP.pkzip-" and six
// letters) and the copies that replace the counter and the note (".HRY.IDX." and a number
// ".tmp"), names matched without regard to case. Only a run that holds the group's lock makes
// them, so the caller holds it; pkzip's are left out while another run holds the archive's lock
// (an update under way, of a pkzip that outlived its MORAK).
[[nodiscard]] std::vector<LeftFile> FindLeftFiles(const dos::FileSystem& fs,
                                                  const catalog::GroupFiles& group);

// Removes them, pkzip's under the archive's lock as pkzip's next run does, waiting for it as
// the file system's lock wait says; what was done. A failure is thrown.
[[nodiscard]] std::vector<Mended> RemoveLeftFiles(const dos::FileSystem& fs,
                                                  const catalog::GroupFiles& group,
                                                  const catalog::GroupLock& held);

// Removes the group's archive when it is 0 bytes and no listed record is left, under the
// archive's lock: what a first add or import killed before pkzip wrote anything left, once
// its note is settled. What was done, if anything; a failure is thrown.
[[nodiscard]] std::optional<Mended> RemoveEmptyArchive(const dos::FileSystem& fs,
                                                       const catalog::GroupFiles& group,
                                                       const catalog::GroupLock& held);

}  // namespace store
