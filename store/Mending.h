#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"

namespace store {

// One thing the recovery or a repair did: the name of the file or entry it mended ("HRY.IDX",
// ".HRY.intent", "TETRIS.C") and what was done, in words for the user.
struct Mended {
    std::string name;
    std::string done;

    friend bool operator==(const Mended&, const Mended&) = default;
};

// An archiver updating the archive holds a lock on it until the new archive has replaced it:
// this waits for that, so that an archiver that outlived the MORAK that ran it is heard out
// before the archive is read.
void WaitForArchiveUpdates(const dos::FileSystem& fs, const catalog::GroupFiles& group);

// Sets the counter to the record count when it holds another number, holds none (an empty
// file) or is missing, under the group's lock. What was done, if anything; a counter that
// cannot be read for another reason, or written, throws.
[[nodiscard]] std::optional<Mended> SetCounterToRecordCount(const dos::FileSystem& fs,
                                                            const catalog::GroupFiles& group,
                                                            const catalog::GroupLock& held);

// Removes temp.lst and list.lst of the current directory, left by an archiver run that did not
// end, under the directory lock that every run holds while its list file exists.
[[nodiscard]] std::vector<Mended> RemoveLeftListFiles(const dos::FileSystem& fs);

}  // namespace store
