#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "archivers/ZipLayout.h"

namespace archivers {

// Small reads of a file at rising offsets, such as every member's local header, through a
// window that pread fills: one system call serves the many reads that a window covers, and no
// page of the file joins the process's memory (touching a mapped page costs a fault each).
// Only a read that starts within a small window's length of the window's end is taken for a
// pass and fills a wide window; any other fills a small one, so that the headers of large
// members (50 KB apart, say) cost a small read each, not the archive read whole.
class WindowReader {
public:
    // construction
    WindowReader(int fd, std::uint64_t fileSize);

    // operations
    // The bytes [at, at + size), fewer where the file ends first; valid until the next read.
    // nullopt with errno set when the file cannot be read.
    [[nodiscard]] std::optional<Bytes> read(std::uint64_t at, std::size_t size);

    // queries
    // How many bytes of the file the reads have fetched so far.
    [[nodiscard]] std::uint64_t bytesFetched() const { return fetched_; }

private:
    [[nodiscard]] bool fill(std::uint64_t at, std::size_t size);

    int fd_;
    std::uint64_t fileSize_;
    std::vector<unsigned char> buffer_;
    std::uint64_t start_ = 0;  // the file offset of the window
    std::size_t filled_ = 0;
    std::uint64_t fetched_ = 0;
};

}  // namespace archivers
