// The catalogue's readers of a group's files over any bytes: the same input is the group's
// record file, its counter file and its intent note, read as a start, the files window and the
// recovery read them. A DOS error is a reader refusing the bytes; beyond that a record read
// from the file holds its 107 bytes exactly (its stored form is those bytes again), the record
// file reads alike record by record, in one range and block by block, and a note read is of a
// record that can exist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/CounterFile.h"
#include "catalog/GroupTable.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "dos/FileSystem.h"
#include "fuzz/Scratch.h"
#include "store/Intent.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void readRecords(const dos::FileSystem& fs, const catalog::GroupFiles& group,
                 std::string_view bytes) {
    const catalog::RecordFile records(fs, group.recordFile);
    const int count = records.RecordCount();
    require(static_cast<std::size_t>(count) == bytes.size() / catalog::kRecordSize);
    std::vector<catalog::CatalogueRecord> each;
    records.ForEach([&](int n, const catalog::CatalogueRecord& record) {
        require(n == static_cast<int>(each.size()) + 1);
        const std::size_t at = static_cast<std::size_t>(n - 1) * catalog::kRecordSize;
        require(record.toBytes() == bytes.substr(at, catalog::kRecordSize));
        each.push_back(record);
        return true;
    });
    require(static_cast<int>(each.size()) == count);
    require(records.ReadRange(1, count) == each);
    if (count > 0) {
        require(records.Read(count) == each.back());
        const auto live = catalog::FindLiveRecord(records, each.front().fileName);
        require(!live || (*live >= 1 && *live <= count));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const catalog::GroupFiles group = catalog::LookupGroup("GAMES");
    fuzz::writeFile(fuzz::scratch() / group.recordFile, bytes);
    fuzz::writeFile(fuzz::scratch() / group.counterFile, bytes);
    fuzz::writeFile(fuzz::scratch() / store::IntentFileName(group), bytes);
    dos::DriveMap drives;
    drives.set('C', fuzz::scratch());
    const dos::FileSystem fs(drives, fuzz::scratch());

    readRecords(fs, group, bytes);
    try {
        (void)catalog::ReadCounter(fs, group.counterFile);
    } catch (const dos::DosError&) {
    }
    try {
        if (const auto intent = store::ReadIntent(fs, group)) {
            require(intent->number >= 1);
            require(intent->record.toBytes().size() == catalog::kRecordSize);
        }
    } catch (const dos::DosError&) {
    }
    return 0;
}
