#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "dos/File.h"
#include "dos/FileSystem.h"

namespace catalog {

// A group's record file opened for record access: 107-byte records numbered from 1, no
// header. Bytes of an incomplete last record are never read and are overwritten by the next
// append. The file stays open for the object's lifetime.
class RecordFile {
public:
    // construction
    // Opens the record file of the current directory, creating a missing one empty (so merely
    // listing a group leaves an empty record file behind). An empty name is "Bad file name".
    RecordFile(const dos::FileSystem& fs, std::string_view recordFile);

    // queries
    // Whole records in the file: its length divided by 107, rounded down.
    [[nodiscard]] int RecordCount() const;
    // Record n, 1 <= n <= RecordCount(); "Bad record number" otherwise.
    [[nodiscard]] CatalogueRecord Read(int n) const;
    // Records first .. first + count - 1 in one read; the range must lie within the file.
    [[nodiscard]] std::vector<CatalogueRecord> ReadRange(int first, int count) const;
    // The same as the bytes they are stored as.
    [[nodiscard]] std::string ReadBytes(int first, int count) const;
    // Hands every record to visit in record order, with its number, until visit returns
    // false. The file is read a block of about 64 KB at a time, so the memory this takes does
    // not grow with the file.
    void ForEach(const std::function<bool(int n, const CatalogueRecord& record)>& visit) const;

    // operations
    // Stores record n, 1 <= n <= RecordCount() + 1 (the last number appends); each field is
    // fitted to its width. "Bad record number" otherwise.
    void Write(int n, const CatalogueRecord& record);
    // Stores the record at RecordCount() + 1 and returns its number. A write that fails
    // halfway (a full disk) is taken back: the file is cut to its old length.
    int Append(const CatalogueRecord& record);
    // The same for whole records (107 bytes each, fitted) in one write: the number of the first.
    int AppendBlock(std::string_view records);
    // Cuts the file after record count, taking back appends that could not be completed; a
    // trailing incomplete record goes too. Cutting never needs space on the disk.
    void CutBack(int count);
    // Waits until the records written are on the disk.
    void Sync() { file_.sync(); }

private:
    dos::File file_;
};

// The first record, in record order, that is not lookup-deleted and whose 12-character
// file-name field holds name (compared with case); nothing when there is none. The callers
// pass the entry's own 12-character field, so in practice the two fields are equal.
[[nodiscard]] std::optional<int> FindLiveRecord(const RecordFile& records, std::string_view name);

}  // namespace catalog
