#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "catalog/RecordFile.h"
#include "dos/FileSystem.h"

namespace catalog {

// Rewrites record n of the group in place, under the group's lock, but only while it is still
// the live record of that file name (the 12-character field as stored): another MORAK may have
// removed it while the user was asked. Returns what the record held before, or nothing when it
// is no longer that live record, and then writes nothing. Edit and remove use it, so each
// rewrites only its own record; the record count and the counter never change.
[[nodiscard]] std::optional<CatalogueRecord> RewriteLiveRecord(const dos::FileSystem& fs,
                                                               const GroupFiles& group, int n,
                                                               std::string_view fileName,
                                                               const CatalogueRecord& record);

// Record n while it is still the live record of that file name (the 12-character field as
// stored); nothing when it is not, or when there is no record n.
[[nodiscard]] std::optional<CatalogueRecord> LiveRecordAt(const RecordFile& records, int n,
                                                          std::string_view fileName);

// Puts record n (1 <= n <= RecordCount) back as it is given, under the group's lock: how an
// operation takes back its own record when the archiver failed.
void RewriteRecord(const dos::FileSystem& fs, const GroupFiles& group, int n,
                   const CatalogueRecord& record);
// The same while the caller holds the group's lock already.
void RewriteRecord(const dos::FileSystem& fs, const GroupFiles& group, int n,
                   const CatalogueRecord& record, const GroupLock& held);
// The same, saying instead of throwing: the standard text of a failure, or nothing.
[[nodiscard]] std::optional<std::string> TakeBackRecord(const dos::FileSystem& fs,
                                                        const GroupFiles& group, int n,
                                                        const CatalogueRecord& record,
                                                        const GroupLock& held);

// The live record of a file name and its number, as edit, remove and view find it.
struct Entry {
    int number = 0;
    CatalogueRecord record;  // every field at its stored width
};

// The first record that is not lookup-deleted and whose file-name field holds name (the
// entry's 12-character field); nothing for an empty name, which every field holds.
[[nodiscard]] std::optional<Entry> FindEntry(const dos::FileSystem& fs, const GroupFiles& group,
                                             std::string_view name);

// Which records a lookup by name takes for live: those the files window lists (an extraction
// starts from a listed entry), or those that edit and remove find (not lookup-deleted).
enum class Live { listed, found };

// The first record, in record order, live in that sense, whose file name is that name without
// regard to case, the blanks of the field no part of it: an entry named as a user types its
// name, and as the duplicate check compares names. Nothing for an empty name.
[[nodiscard]] std::optional<Entry> FindEntryNamed(const dos::FileSystem& fs,
                                                  const GroupFiles& group, std::string_view name,
                                                  Live live);

}  // namespace catalog
