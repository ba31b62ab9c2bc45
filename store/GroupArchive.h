#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archivers/ArchiveStructure.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"
#include "store/Mending.h"

namespace store {

// A group's archive as the commands read and settle it, by the archivers' own code.

// Settles an append to the group's archive that stopped midway, as the next pkzip run would
// (see archivers::settleAppend): the archive cut back to its old length, or the whole new one
// kept, and the intent removed. Waits for an append under way, which leaves nothing to settle.
// What was done; nothing without an intent or an archive. A failure to settle is thrown.
[[nodiscard]] std::optional<Mended> SettleStoppedAppend(const dos::FileSystem& fs,
                                                        const catalog::GroupFiles& group);

// Rewrites the group's archive when directories that appends of an earlier layout left lie
// between its members (see archivers::compactArchive); what was done, if anything. A failure is
// thrown.
[[nodiscard]] std::optional<Mended> CompactArchive(const dos::FileSystem& fs,
                                                   const catalog::GroupFiles& group);

// The names of the members of the group's archive as they are stored, read as pkunzip reads
// them, its structure checked as far as checks says (a listing, as ukaz makes one, needs only
// the directory): none when there is no archive. A failure to read it is thrown (DosError).
[[nodiscard]] std::vector<std::string> StoredMemberNames(
    const dos::FileSystem& fs, const catalog::GroupFiles& group,
    archivers::StructureChecks checks = archivers::StructureChecks::members);

// The same for the repair, which marks the records whose members they do not name: an archive
// of 0 bytes is refused as damaged (something cut it to nothing; it lists none of them).
[[nodiscard]] std::vector<std::string> MembersToRepairBy(const dos::FileSystem& fs,
                                                         const catalog::GroupFiles& group);

}  // namespace store
