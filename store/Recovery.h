#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"
#include "store/Mending.h"

namespace store {

// Makes a group whole again after an add, a remove or an import that died halfway (kill -9, a
// power cut), by its intent note, under the group's lock, once any update of the archive still
// running has ended: an add whose member is in the archive is complete, one whose member is not
// has its record turned into the deleted form; a remove whose member is gone is complete (its
// record the deleted form), one whose member is still there gets its record back; an import
// whose members are in the archive is complete, one of which none is has its records taken
// back (see the design notes). The counter is then set to the record count. Nothing is done
// without a note. What was done; a failure (an archive that cannot be read) is thrown and the
// note stays for the next time.
[[nodiscard]] std::vector<Mended> RecoverGroup(const dos::FileSystem& fs,
                                               const catalog::GroupFiles& group);
// The same under the caller's hold of the group's lock.
[[nodiscard]] std::vector<Mended> RecoverGroup(const dos::FileSystem& fs,
                                               const catalog::GroupFiles& group,
                                               const catalog::GroupLock& held);

// What a change to a group does first, under its own hold of the group's lock, so that finishing
// what a dead run left and the change are one step: the note left in place finished or undone as
// RecoverGroup does (what was done), or, when that cannot be done now, the standard text of why
// ("Bad file mode" for a note that is none, the failure to read the archive). The change then
// does nothing: a note found is never written over.
struct CutShort {
    std::vector<Mended> done;
    std::optional<std::string> failure;
};
[[nodiscard]] CutShort FinishCutShort(const dos::FileSystem& fs, const catalog::GroupFiles& group,
                                      const catalog::GroupLock& held);

// What the start of the program mended: one line each ("HRY.IDX: set to ..."), and what the
// user must be told of it (a set-aside file that came back under another name), as box texts.
struct CatalogueRecovery {
    std::vector<std::string> done;
    std::vector<std::string> notices;
};

// What the start of the program mends: every group with an intent note, the list files a run
// left behind (temp.lst, list.lst), and a file a view set aside. What cannot be mended now is
// left for the next time.
[[nodiscard]] CatalogueRecovery RecoverCatalogue(const dos::FileSystem& fs);

}  // namespace store
