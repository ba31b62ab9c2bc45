#pragma once

#include <string_view>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"

namespace catalog {

// The first number of a group's counter file: leading blanks skipped, up to a blank, comma or
// line end. A missing file is "File not found", a file without any item "Input past end of
// file", a number beyond the range of long "Overflow", an empty name (an unknown group) "Bad
// file name". The system never creates a counter file: an installation provides one holding 0
// for every group.
[[nodiscard]] long ReadCounter(const dos::FileSystem& fs, std::string_view counterFile);

// Replaces the counter file with the one line NumberForm(n) CR LF (" 12 \r\n"), atomically: a
// reader sees the old number or the new one, never an empty file.
void WriteCounter(const dos::FileSystem& fs, std::string_view counterFile, long n);

// Adds a new header to the group under the group's lock: opens the record file (creating it
// when missing), reads the counter, so that a missing or empty counter fails before anything is
// written, stores the record at RecordCount() + 1 and the counter as that number, which is
// returned; the record is on the disk before the counter is written. The record goes after the last
// whole record whatever the counter held: a counter that disagrees with the record file never
// overwrites a record or leaves a hole, and is set right by the write. When the counter cannot be
// written (a full disk), the record is taken back, so record file and counter still agree; the
// failure is thrown.
int AppendRecord(const dos::FileSystem& fs, const GroupFiles& group, const CatalogueRecord& record);
// The same while the caller holds the group's lock already.
int AppendRecord(const dos::FileSystem& fs, const GroupFiles& group, const CatalogueRecord& record,
                 const GroupLock& held);
// The same for whole records (107 bytes each, fitted) in one write, the counter set to the
// number of the last: the number of the first is returned.
int AppendRecords(const dos::FileSystem& fs, const GroupFiles& group, std::string_view records,
                  const GroupLock& held);

}  // namespace catalog
