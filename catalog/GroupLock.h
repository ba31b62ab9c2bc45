#pragma once

#include <optional>
#include <utility>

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

    // A reader's try, never waiting and making no record file (see dos::FileLock::tryTake):
    // nothing when another run holds the lock (busy set), or when there is no record file.
    [[nodiscard]] static std::optional<GroupLock> tryTake(const dos::FileSystem& fs,
                                                          const GroupFiles& group, bool& busy);

private:
    explicit GroupLock(dos::FileLock lock) : lock_(std::move(lock)) {}

    dos::FileLock lock_;
};

}  // namespace catalog
