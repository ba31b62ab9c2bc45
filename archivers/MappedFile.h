#pragma once

#include <cstddef>
#include <cstdint>

#include "archivers/ZipLayout.h"

namespace archivers {

// A file's bytes mapped for reading; a file of 0 bytes maps as no bytes. The mapping stays
// valid when the name is renamed or removed, so an archive is read whole as it was opened.
class MappedFile {
public:
    // construction
    MappedFile() = default;
    // Maps size bytes of the open file; throws DosError.
    MappedFile(int fd, std::size_t size);
    // The same, but with a copy of its own from offset from on, read from the file at source
    // (from itself, or where a copy of those bytes lies), so that what the file holds there
    // can change without changing what this mapping reads. Throws DosError.
    MappedFile(int fd, std::size_t size, std::size_t from, std::uint64_t source);
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // queries
    [[nodiscard]] Bytes bytes() const { return {data_, size_}; }

    // operations
    // Gives the pages of a range back to the kernel; reading them again maps them anew (the
    // copy of its own is kept). Keeps the memory of a run small when it passes once through a
    // large archive.
    void release(std::size_t offset, std::size_t size) const;

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t fileBacked_ = 0;  // the bytes before it are the file's own pages
};

}  // namespace archivers
