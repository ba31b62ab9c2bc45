/*
 * Reads a record file in large blocks from front to back, or one record by its number, through a
 * read-only descriptor. The constructor fixes length and count, so records appended later are not
 * seen. Each next() fills block_ from nextRecord_ and moves on, while read() leaves that position
 * alone.
 */
#include "catalog/RecordBlocks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "catalog/CatalogueRecord.h"
#include "dos/DosError.h"

namespace catalog {

namespace {

// 262144 / 107 gives 2449 whole records, so no record is split between two blocks.
constexpr int kBlockRecords = static_cast<int>((256 * 1024) / kRecordSize);

[[nodiscard]] std::optional<dos::Fd> openIfThere(const std::filesystem::path& path) {
    try {
        return dos::openRegular(path.c_str(), O_RDONLY);
    } catch (const dos::DosError& e) {
        if (e.code() == dos::ErrorCode::FileNotFound) {
            return std::nullopt;
        }
        // Other failures must not pass for a group without records.
        throw;
    }
}

[[nodiscard]] std::int64_t offsetOf(int n) {
    // Widened before the product, which would overflow an int past about 20 million records.
    // Record 3 starts at 2 * 107 = 214.
    return static_cast<std::int64_t>(n - 1) * static_cast<std::int64_t>(kRecordSize);
}

}  // namespace

RecordBlocks::RecordBlocks(const std::filesystem::path& recordFile) : fd_(openIfThere(recordFile)) {
    if (!fd_) {
        return;
    }
    struct stat st {};
    if (::fstat(fd_->get(), &st) != 0) {
        dos::throwErrno(errno);
    }
    length_ = st.st_size;
    count_ = static_cast<int>(std::min<std::int64_t>(
        length_ / static_cast<std::int64_t>(kRecordSize), std::numeric_limits<int>::max()));
}

std::string_view RecordBlocks::next(int& firstRecord) {
    if (!fd_ || nextRecord_ > count_) {
        return {};
    }
    const int records = std::min(kBlockRecords, count_ - nextRecord_ + 1);
    block_.resize(static_cast<std::size_t>(records) * kRecordSize);
    const std::size_t got =
        dos::readUpTo(fd_->get(), offsetOf(nextRecord_), block_.data(), block_.size());
    firstRecord = nextRecord_;
    // A file cut meanwhile ends at its last whole record.
    nextRecord_ = got == block_.size() ? nextRecord_ + records : count_ + 1;
    // Rounded down to whole records: 300 bytes read give 2 * 107 = 214. The view lies in block_
    // and lasts until the next call.
    return std::string_view(block_).substr(0, got / kRecordSize * kRecordSize);
}

bool IsListed(std::string_view record) {
    const std::string_view description = record.substr(0, fieldLayout(Field::description).width);
    const std::size_t first = description.find_first_not_of(' ');
    // One character settles it without the second search; this holds as long as kDeletedMarker
    // begins with "@".
    if (first == std::string_view::npos || description[first] != '@') {
        return true;
    }
    const std::size_t last = description.find_last_not_of(' ');
    return description.substr(first, last - first + 1) != kDeletedMarker;
}

std::string RecordBlocks::read(int n) const {
    if (!fd_ || n < 1 || n > count_) {
        throw dos::DosError(dos::ErrorCode::BadRecordNumber);
    }
    return dos::readUpTo(fd_->get(), offsetOf(n), kRecordSize);
}

}  // namespace catalog
