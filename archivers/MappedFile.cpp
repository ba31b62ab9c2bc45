/*
 * Holds a private, read-only mapping of an open file and unmaps it when its owner dies or is
 * assigned over. A null data_ means there is nothing to unmap, which is how an empty file and a
 * moved-from object look.
 */
#include "archivers/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "ui/dos/DosError.h"

namespace archivers {

namespace {

[[nodiscard]] std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

MappedFile::MappedFile(int fd, std::size_t size) : size_(size) {
    // mmap refuses a length of 0, so an empty file keeps the null pointer.
    if (size == 0) {
        return;
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        dos::throwErrno(errno);
    }
    data_ = static_cast<const unsigned char*>(data);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    // A self-move would otherwise unmap the pages and keep the pointer to them.
    if (this != &other) {
        this->~MappedFile();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data_ != nullptr) {
        ::munmap(const_cast<unsigned char*>(data_), size_);
    }
}

void MappedFile::release(std::size_t offset, std::size_t size) const {
    // Whole pages inside the range only: a page shared with the rest stays.
    const std::size_t page = pageSize();
    // With 4096-byte pages, offset 5000 and size 10000 give 8192 and 12288: one page goes.
    const std::size_t first = (offset + page - 1) / page * page;
    const std::size_t end = std::min(offset + size, size_) / page * page;
    if (data_ != nullptr && first < end) {
        ::madvise(const_cast<unsigned char*>(data_) + first, end - first, MADV_DONTNEED);
    }
}

}  // namespace archivers
