#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"
#include "store/Mending.h"

namespace store {

// The names of the members of a group's archive as they are stored, read while the caller holds
// the group's lock; an archive that does not exist has none. A failure to read it is thrown.
using MemberNames = std::function<std::vector<std::string>(const dos::FileSystem& fs,
                                                           const catalog::GroupFiles& group)>;

// Makes a group's files agree as far as that loses no file, when the user asks for it, under
// the caller's hold of the group's lock: an interrupted add, import or remove is finished or
// undone (RecoverGroup); then the counter is set to the record count, and a listed record whose
// member the archive does not hold (names without regard to case) becomes the deleted form. A
// member, a record slot and a user's file are never deleted. An archive missing altogether leaves
// the records as they are: it may only have been moved away. Nothing more is done while an intent
// note is left. Each thing done is handed to done as soon as it is; a failure is thrown.
void RepairGroup(const dos::FileSystem& fs, const catalog::GroupFiles& group,
                 const MemberNames& members, const std::function<void(const Mended&)>& done,
                 const catalog::GroupLock& held);

// Every step of a repair the user asks for, each in its turn under the caller's hold of the
// group's lock: the archive settled and compacted first, as every archiver run settles it before
// it reads, so that the recovery and the repair read it as it stays; then RepairGroup by the
// archive's members; then the files a killed run left; and last, where the check found a 0-byte
// archive that the group's note explains, that archive, once no record is listed. Each thing
// done is handed to done as soon as it is. A step that fails is handed to failed and the next is
// tried: what it left is found again by the check that follows.
void MendGroup(const dos::FileSystem& fs, const catalog::GroupFiles& group,
               bool emptyArchiveExplained, const std::function<void(const Mended&)>& done,
               const std::function<void(const std::exception&)>& failed,
               const catalog::GroupLock& held);

}  // namespace store
