/*
 * Reads and writes the fixed-size records of one file by number. A number becomes a byte offset,
 * and the count is worked out from the file's length at each call, so it follows what was written.
 * Nothing here takes a lock: a writer needs the group's lock around counting and writing, or two
 * could get the same number. Sync() is a separate step after the writes.
 */
#include "catalog/RecordFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "dos/DosError.h"

namespace catalog {

namespace {

// Records per read when the whole file is scanned: 612 records, just under 64 KB a read.
constexpr int kBlockRecords = static_cast<int>((64 * 1024) / kRecordSize);

[[nodiscard]] dos::File OpenRecordFile(const dos::FileSystem& fs, std::string_view recordFile) {
    if (recordFile.empty()) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    return dos::File(fs, recordFile, dos::File::Mode::random);
}

[[nodiscard]] std::int64_t OffsetOf(int n) {
    return static_cast<std::int64_t>(n - 1) * static_cast<std::int64_t>(kRecordSize);
}

}  // namespace

RecordFile::RecordFile(const dos::FileSystem& fs, std::string_view recordFile)
    : file_(OpenRecordFile(fs, recordFile)) {}

int RecordFile::RecordCount() const {
    const std::int64_t count = file_.length() / static_cast<std::int64_t>(kRecordSize);
    return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

CatalogueRecord RecordFile::Read(int n) const {
    if (n < 1 || n > RecordCount()) {
        throw dos::DosError(dos::ErrorCode::BadRecordNumber);
    }
    return CatalogueRecord::fromBytes(file_.readAt(OffsetOf(n), kRecordSize));
}

std::string RecordFile::ReadBytes(int first, int count) const {
    // Subtracting avoids the overflow that first + count could cause. With 10 records and first 8,
    // count may be up to 10 - 7 = 3; a count of 0 passes even at first 11.
    if (count < 0 || first < 1 || count > RecordCount() - (first - 1)) {
        throw dos::DosError(dos::ErrorCode::BadRecordNumber);
    }
    return file_.readAt(OffsetOf(first), static_cast<std::size_t>(count) * kRecordSize);
}

std::vector<CatalogueRecord> RecordFile::ReadRange(int first, int count) const {
    const std::string bytes = ReadBytes(first, count);
    std::vector<CatalogueRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    const std::string_view view(bytes);
    for (int i = 0; i < count; ++i) {
        const std::size_t offset = static_cast<std::size_t>(i) * kRecordSize;
        records.push_back(CatalogueRecord::fromBytes(view.substr(std::min(offset, view.size()))));
    }
    return records;
}

void RecordFile::ForEach(
    const std::function<bool(int n, const CatalogueRecord& record)>& visit) const {
    // Taken once, so records appended during the scan are not visited.
    const int total = RecordCount();
    for (int first = 1; first <= total; first += kBlockRecords) {
        const int count = std::min(kBlockRecords, total - first + 1);
        const std::string bytes =
            file_.readAt(OffsetOf(first), static_cast<std::size_t>(count) * kRecordSize);
        const std::string_view view(bytes);
        for (int i = 0; i < count; ++i) {
            // After a short read the offset stops at the end of the view, because substr beyond it
            // would throw std::out_of_range.
            const std::size_t offset =
                std::min(static_cast<std::size_t>(i) * kRecordSize, view.size());
            if (!visit(first + i, CatalogueRecord::fromBytes(view.substr(offset, kRecordSize)))) {
                return;
            }
        }
    }
}

void RecordFile::Write(int n, const CatalogueRecord& record) {
    // A number further on would leave a gap of records that were never written.
    if (n < 1 || n > RecordCount() + 1) {
        throw dos::DosError(dos::ErrorCode::BadRecordNumber);
    }
    file_.writeAt(OffsetOf(n), record.toBytes());
}

int RecordFile::Append(const CatalogueRecord& record) {
    return AppendBlock(record.toBytes());
}

int RecordFile::AppendBlock(std::string_view records) {
    // A file of 250 bytes has 2 whole records, so n is 3 and the write starts at 214, over the 36
    // bytes of the incomplete one.
    const int n = RecordCount() + 1;
    // Read before the write, because a partly written file no longer tells where to cut.
    const std::int64_t length = file_.length();
    try {
        file_.writeAt(OffsetOf(n), records);
    } catch (const dos::DosError&) {
        try {
            file_.truncate(length);
        } catch (const dos::DosError&) {
            // What is left of the record is an incomplete last record, which nothing reads.
        }
        // Passes on the write's own error, even when the truncation failed too.
        throw;
    }
    return n;
}

void RecordFile::CutBack(int count) {
    if (count < 0 || count > RecordCount()) {
        throw dos::DosError(dos::ErrorCode::BadRecordNumber);
    }
    // The offset of the record after the last one kept is the new length: a count of 2 gives 214,
    // and 0 empties the file.
    file_.truncate(OffsetOf(count + 1));
}

std::optional<int> FindLiveRecord(const RecordFile& records, std::string_view name) {
    std::optional<int> found;
    records.ForEach([&](int n, const CatalogueRecord& record) {
        // A name matches as part of the field, and an empty one would match any field, so
        // FindEntry turns an empty name away first.
        if (!IsLookupDeleted(record) && record.fileName.find(name) != std::string::npos) {
            found = n;
        }
        return !found;
    });
    return found;
}

}  // namespace catalog
