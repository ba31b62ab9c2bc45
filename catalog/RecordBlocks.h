#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dos/Fd.h"

namespace catalog {

// A group's record file read as it lies, without changing it (opening never creates it): its
// whole records a block of about 256 KB at a time, in record order. A missing file is one
// without records; the bytes of an incomplete last record are never read.
class RecordBlocks {
public:
    // construction
    // Throws DosError when the file is there but cannot be read (or is no regular file).
    explicit RecordBlocks(const std::filesystem::path& recordFile);

    // queries
    [[nodiscard]] bool exists() const { return fd_.has_value(); }
    [[nodiscard]] std::int64_t length() const { return length_; }
    [[nodiscard]] int count() const { return count_; }

    // operations
    // The next block of whole records and the number of its first; empty after the last.
    [[nodiscard]] std::string_view next(int& firstRecord);
    // Record n (from 1) alone.
    [[nodiscard]] std::string read(int n) const;

private:
    std::optional<dos::Fd> fd_;
    std::int64_t length_ = 0;
    int count_ = 0;
    int nextRecord_ = 1;
    std::string block_;
};

// Whether the files window lists the record of these 107 stored bytes: unless its description,
// without its blanks at either end, is the deleted marker alone (IsListedDeleted, on
// the bytes as they lie, for reading many records fast).
[[nodiscard]] bool IsListed(std::string_view record);

}  // namespace catalog
