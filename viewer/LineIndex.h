#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dos/ReadOnlyFile.h"

namespace viewer {

// The most lines the pager can page through: its table of line starts has this many entries.
inline constexpr int kMaxLines = 16384;

// Where every line of a text begins, and nothing of the text itself. The text is fed in order,
// in blocks of any size. A line ends at CR LF, LF or CR; the end of the text ends a last line
// that has no line end of its own, and a line end at the very end begins no further line.
class LineIndex {
public:
    // construction
    LineIndex();

    // queries
    [[nodiscard]] int lineCount() const { return static_cast<int>(starts_.size()); }
    // Byte offset (from 0) of line n, 1 <= n <= lineCount().
    [[nodiscard]] std::int64_t lineStart(int n) const { return starts_[n - 1]; }
    // Where line n stops: the start of the next line, or the end of the text for the last one.
    // The bytes between are the line and its line end.
    [[nodiscard]] std::int64_t lineStop(int n) const {
        return n < lineCount() ? starts_[n] : length_;
    }

    // operations
    // The next bytes of the text. A line beginning beyond kMaxLines is "Subscript out of range";
    // one beginning beyond the 32-bit positions of the table is "Overflow".
    void feed(std::string_view bytes);

private:
    std::vector<std::int32_t> starts_;
    std::int64_t length_ = 0;  // bytes fed so far
    bool lineOpen_ = false;    // a line has begun and not yet ended
    bool afterCR_ = false;     // the bytes fed so far end in a CR: an LF next belongs to it
    void begin(std::int64_t offset);
};

// The index of a whole file, read in large blocks up to the length it had when it was opened.
// A file too long for 32-bit positions is "Overflow".
[[nodiscard]] LineIndex IndexFile(const dos::ReadOnlyFile& file);

}  // namespace viewer
