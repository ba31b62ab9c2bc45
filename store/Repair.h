#pragma once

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

}  // namespace store
