/*
 * Maps a file read-only and can replace the end of that mapping with private memory filled by
 * ordinary reads. One object owns one address range, which moves hand over and the destructor
 * unmaps. The boundary between file pages and private pages is kept in fileBacked_, and release
 * stays below it.
 */
#include "archivers/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "dos/DosError.h"
#include "dos/Fd.h"

namespace archivers {

namespace {

[[nodiscard]] std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

MappedFile::MappedFile(int fd, std::size_t size) : size_(size), fileBacked_(size) {
    // mmap refuses a length of 0, so an empty file keeps a null pointer.
    if (size == 0) {
        return;
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        dos::throwErrno(errno);
    }
    data_ = static_cast<const unsigned char*>(data);
}

MappedFile::MappedFile(int fd, std::size_t size, std::size_t from, std::uint64_t source)
    : MappedFile(fd, size) {
    // The delegated constructor has finished, so a throw from here on runs the destructor, which
    // unmaps the range.
    from = std::min(from, size);
    // Mappings change by whole pages: with pages of 4096 and from 10000, first is 8192.
    const std::size_t first = from / pageSize() * pageSize();
    // Nothing is left to replace, and mmap would refuse the empty length.
    if (first == size) {
        return;
    }
    auto* own = const_cast<unsigned char*>(data_) + first;
    // Anonymous pages in place of the file's, filled from the file and then made read-only.
    if (::mmap(own, size - first, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
               -1, 0) == MAP_FAILED) {
        dos::throwErrno(errno);
    }
    const auto fill = [&](std::size_t at, std::size_t length, std::uint64_t fileAt) {
        if (dos::readUpTo(fd, static_cast<std::int64_t>(fileAt),
                          reinterpret_cast<char*>(const_cast<unsigned char*>(data_)) + at,
                          length) != length) {
            dos::throwErrno(EIO);  // the file is shorter than it was
        }
    };
    // The bytes between the page start and from share the replaced page, so they are read back
    // from their own place; only those after from come from source.
    fill(first, from - first, first);
    fill(from, size - from, source);
    ::mprotect(own, size - first, PROT_READ);
    fileBacked_ = first;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      fileBacked_(std::exchange(other.fileBacked_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        this->~MappedFile();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fileBacked_ = std::exchange(other.fileBacked_, 0);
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
    const std::size_t first = (offset + page - 1) / page * page;
    // Dropped anonymous pages would read as zeros, hence the limit at fileBacked_. With pages of
    // 4096, offset 5000 and size 10000 in a larger file release only 8192 to 12288.
    const std::size_t end = std::min(offset + size, fileBacked_) / page * page;
    if (data_ != nullptr && first < end) {
        ::madvise(const_cast<unsigned char*>(data_) + first, end - first, MADV_DONTNEED);
    }
}

}  // namespace archivers
