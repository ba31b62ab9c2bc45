#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"

namespace store {

// What an add, a remove or an import notes before it changes a group, so that a run killed
// halfway (kill -9, a power cut) can be completed or undone by the next one: the kind, the
// record's number and the record itself (an add's new record, a remove's record as it was); an
// import, whose records would not fit a note, gives the number of its first record, how many
// it appends and a digest of their bytes. The note is the group's intent file ".<BASE>.intent"
// in the catalogue directory, written and removed only under the group's lock: one found by a
// holder of the lock was left by a run that died.
enum class IntentKind { add, remove, import };

struct Intent {
    IntentKind kind = IntentKind::add;
    int number = 0;
    catalog::CatalogueRecord record;  // an add's or a remove's
    int count = 1;                    // an import's records: number to number + count - 1
    std::uint64_t digest = 0;         // an import's: RecordsDigest of their bytes

    friend bool operator==(const Intent&, const Intent&) = default;
};

// The digest an import notes of the records it appends, as they are written (107 bytes each).
[[nodiscard]] std::uint64_t RecordsDigest(std::string_view records);

// ".HRY.intent": a dot name, so no picker offers it and no listing shows it.
[[nodiscard]] std::string IntentFileName(const catalog::GroupFiles& group);

// Puts the note on the disk (synced) before the operation changes anything, where nothing
// stands at its name: a note found there is a dead run's, to be finished first (FinishCutShort),
// and anything else at the name is not MORAK's; either is "File already exists", nothing written.
void WriteIntent(const dos::FileSystem& fs, const catalog::GroupFiles& group, const Intent& intent,
                 const catalog::GroupLock& held);
// The note left in place, if any; a note that cannot be read as one (a few kilobytes at most)
// is "Bad file mode", and anything at its name that is no regular file fails as opening it does
// ("Path/File access error" for a link or a directory, "Device unavailable" for a FIFO).
[[nodiscard]] std::optional<Intent> ReadIntent(const dos::FileSystem& fs,
                                               const catalog::GroupFiles& group);
// The operation is complete: the note goes. A note that cannot be removed is left for the next
// run, which finds the operation complete.
void RemoveIntent(const dos::FileSystem& fs, const catalog::GroupFiles& group,
                  const catalog::GroupLock& held);

}  // namespace store
