#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalog/ArchiverCommands.h"
#include "catalog/GroupTable.h"
#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "store/Filing.h"
#include "store/Recovery.h"

namespace store {

// cutShortLeft: as for filing, an add or a remove that a dead run left cannot be finished now,
// and nothing is done.
enum class Removed { yes, notFound, archiverFailed, cutShortLeft };

struct RemovalOutcome {
    Removed result = Removed::yes;
    catalog::ArchiverRun run;  // PKZIP's run
    // The standard text of a failure to put the record back after PKZIP failed; the next
    // opening of the group finishes that.
    std::optional<std::string> takeBackFailure;
    // What a dead run left in the group, finished first, or why that cannot be done now.
    CutShort cutShort;
};

// Takes record n, the live record of that file name (its 12-character field), out of the group
// under the group's lock: what a dead run left finished first (FinishCutShort), the intent
// noted, the deleted form written and synced, then PKZIP deletes the member. A record that is no
// longer that live record (another MORAK removed it) is notFound, and nothing is written; nor is
// anything when PKZIP cannot start for what lies in its list file's place. A failed PKZIP gets
// the record back as it was, so the entry stays listed and in the archive. A failure before
// PKZIP runs is thrown with nothing changed.
[[nodiscard]] RemovalOutcome RemoveFromGroup(const dos::FileSystem& fs,
                                             const catalog::Helpers& helpers,
                                             const catalog::GroupFiles& group, int n,
                                             std::string_view fileName,
                                             const ArchiverWatch& watch = {});

// Takes a member out of the group's archive that no listed record names (in any letter case):
// one whose record was lost, once the user has got it out, so that its name can be filed again.
// Under the group's lock, what a dead run left finished first, where a listed record of that
// name makes it notFound with nothing done. A member that is not there is no failure: PKZIP
// succeeds, the name being free.
[[nodiscard]] RemovalOutcome RemoveUnlistedMember(const dos::FileSystem& fs,
                                                  const catalog::Helpers& helpers,
                                                  const catalog::GroupFiles& group,
                                                  std::string_view name);

}  // namespace store
