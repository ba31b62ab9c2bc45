#include "catalog/CounterFile.h"

#include <cmath>
#include <limits>
#include <string>

#include "catalog/GroupLock.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "dos/File.h"
#include "dos/NumberForm.h"

namespace catalog {

namespace {

// An unknown group gives an empty name, which must not reach the host as the directory itself.
void RequireName(std::string_view counterFile) {
    if (counterFile.empty()) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
}

}  // namespace

long ReadCounter(const dos::FileSystem& fs, std::string_view counterFile) {
    RequireName(counterFile);
    dos::File file(fs, counterFile, dos::File::Mode::input);
    const double value = std::round(file.readNumber());
    // The bounds of long as doubles: the upper one is exactly 2^63, which long cannot hold.
    constexpr double kLow = static_cast<double>(std::numeric_limits<long>::min());
    constexpr double kHigh = -kLow;
    if (!(value >= kLow && value < kHigh)) {
        throw dos::DosError(dos::ErrorCode::Overflow);
    }
    return static_cast<long>(value);
}

void WriteCounter(const dos::FileSystem& fs, std::string_view counterFile, long n) {
    RequireName(counterFile);
    fs.atomicReplace(counterFile, dos::NumberForm(n) + "\r\n");
}

int AppendRecord(const dos::FileSystem& fs, const GroupFiles& group,
                 const CatalogueRecord& record) {
    const GroupLock lock(fs, group);
    return AppendRecord(fs, group, record, lock);
}

int AppendRecord(const dos::FileSystem& fs, const GroupFiles& group, const CatalogueRecord& record,
                 const GroupLock& held) {
    return AppendRecords(fs, group, record.toBytes(), held);
}

int AppendRecords(const dos::FileSystem& fs, const GroupFiles& group, std::string_view block,
                  const GroupLock&) {
    RecordFile records(fs, group.recordFile);
    // Read for its failures alone: the record count, not the counter, says where the record goes.
    static_cast<void>(ReadCounter(fs, group.counterFile));
    const int n = records.AppendBlock(block);
    try {
        // On the disk before the counter and before any archiver runs: a power cut can then
        // leave a record without its member, which the intent notes, never a member without its
        // record.
        records.Sync();
        WriteCounter(fs, group.counterFile, n - 1 + static_cast<long>(block.size() / kRecordSize));
    } catch (const dos::DosError&) {
        try {
            records.CutBack(n - 1);
        } catch (const dos::DosError&) {
            // The failure that stopped the add is the one to report.
        }
        throw;
    }
    return n;
}

}  // namespace catalog
