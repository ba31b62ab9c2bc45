#pragma once

#include "catalog/GroupTable.h"
#include "dos/FileLock.h"
#include "dos/FileSystem.h"

namespace catalog {

// Holds a group's record and counter files for one writer at a time, so that two MORAKs on one
// catalogue never take the same record number or write over each other's record. The lock lies
// on the record file, which is only ever written in place; the counter file is replaced by a
// rename and so cannot carry one. Held only while the files are read and written, never while
// the user is asked something.
class GroupLock {
public:
    // Waits until no other holder is left. An unknown group (empty names) is "Bad file name";
    // a missing record file is created empty, as opening it does.
    GroupLock(const dos::FileSystem& fs, const GroupFiles& group);

private:
    dos::FileLock lock_;
};

}  // namespace catalog
