#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/Fd.h"
#include "dos/FileSystem.h"

namespace dos {

// A file opened for positioned reads into the caller's buffers, as the viewers read a text page
// by page. Opening never waits: only a regular file opens (openRegular); a directory fails with
// "Path/File access error", a FIFO, socket or device with "Device unavailable", a missing file
// with "File not found". Closing is the end of its scope.
class ReadOnlyFile {
public:
    // construction
    ReadOnlyFile(const FileSystem& fs, std::string_view dosPath);

    // queries
    // The length when the file was opened.
    [[nodiscard]] std::int64_t length() const { return length_; }

    // operations
    // Fills out with up to n bytes from offset (from 0) and returns how many it read: fewer only
    // at the end of the file.
    [[nodiscard]] std::size_t readAt(std::int64_t offset, char* out, std::size_t n) const;

private:
    Fd fd_;
    std::int64_t length_ = 0;
};

}  // namespace dos
