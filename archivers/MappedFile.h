#pragma once

#include <cstddef>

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
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // queries
    [[nodiscard]] Bytes bytes() const { return {data_, size_}; }

    // operations
    // Gives the pages of a range back to the kernel; reading them again maps them anew. Keeps
    // the memory of a run small when it passes once through a large archive.
    void release(std::size_t offset, std::size_t size) const;

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace archivers
