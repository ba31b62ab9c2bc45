#include "viewer/LineIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "dos/DosError.h"

namespace viewer {

namespace {

constexpr std::size_t kReadBlock = 128 * 1024;
constexpr std::int64_t kMostPosition = std::numeric_limits<std::int32_t>::max();

// The next place of one byte in a block, searched for again only once the scan has passed the
// last place found, so a line end of the other kind costs no second search per line.
class NextByte {
public:
    NextByte(char byte, const char* end) : byte_(byte), end_(end) {}
    [[nodiscard]] const char* from(const char* p) {
        if (found_ == nullptr || found_ < p) {
            const void* hit = std::memchr(p, byte_, static_cast<std::size_t>(end_ - p));
            found_ = hit != nullptr ? static_cast<const char*>(hit) : end_;
        }
        return found_;
    }

private:
    char byte_;
    const char* end_;
    const char* found_ = nullptr;
};

}  // namespace

LineIndex::LineIndex() {
    starts_.reserve(kMaxLines);
}

void LineIndex::begin(std::int64_t offset) {
    if (lineCount() == kMaxLines) {
        throw dos::DosError(dos::ErrorCode::SubscriptOutOfRange);
    }
    if (offset > kMostPosition) {
        throw dos::DosError(dos::ErrorCode::Overflow);
    }
    starts_.push_back(static_cast<std::int32_t>(offset));
    lineOpen_ = true;
}

void LineIndex::feed(std::string_view bytes) {
    const char* const first = bytes.data();
    const char* const end = first + bytes.size();
    const char* p = first;
    if (p < end && afterCR_) {
        afterCR_ = false;
        if (*p == '\n') {
            ++p;
        }
    }
    NextByte nextLF('\n', end);
    NextByte nextCR('\r', end);
    while (p < end) {
        if (!lineOpen_) {
            begin(length_ + (p - first));
        }
        const char* stop = std::min(nextLF.from(p), nextCR.from(p));
        if (stop == end) {
            break;  // the line goes on in the next block
        }
        lineOpen_ = false;
        p = stop + 1;
        if (*stop == '\r') {
            if (p == end) {
                afterCR_ = true;
            } else if (*p == '\n') {
                ++p;
            }
        }
    }
    length_ += static_cast<std::int64_t>(bytes.size());
}

LineIndex IndexFile(const dos::ReadOnlyFile& file) {
    const std::int64_t length = file.length();
    if (length > kMostPosition) {
        throw dos::DosError(dos::ErrorCode::Overflow);
    }
    LineIndex index;
    const auto block = std::make_unique_for_overwrite<char[]>(kReadBlock);
    for (std::int64_t offset = 0; offset < length;) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(length - offset, static_cast<std::int64_t>(kReadBlock)));
        const std::size_t got = file.readAt(offset, block.get(), wanted);
        if (got == 0) {
            break;  // the file has become shorter since it was opened
        }
        index.feed(std::string_view(block.get(), got));
        offset += static_cast<std::int64_t>(got);
    }
    return index;
}

}  // namespace viewer
