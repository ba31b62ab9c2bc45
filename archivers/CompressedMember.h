#pragma once

#include <sys/stat.h>

#include <zip.h>

#include "archivers/ArchiveLock.h"
#include "archivers/InputFile.h"
#include "archivers/MemberCompression.h"
#include "archivers/Progress.h"
#include "ui/dos/Fd.h"

namespace archivers {

// The data of a member that a rewrite adds or replaces, compressed by us beforehand (level 6,
// stored when deflate does not make it smaller, as an append writes it) into a file without a
// name beside the archive, and handed to libzip as data already compressed, which it copies
// as it lies. libzip's own compression would take level 9 for a replaced member and store
// nothing that deflate makes larger.
class CompressedMember {
public:
    // construction
    // Throws DosError.
    CompressedMember(const ArchiveLock& lock, const InputFile& input, Progress& progress);
    CompressedMember(const CompressedMember&) = delete;
    CompressedMember& operator=(const CompressedMember&) = delete;
    ~CompressedMember();

    // queries
    [[nodiscard]] const WrittenData& data() const { return data_; }

    // operations
    // A libzip source of the compressed data, which reads through this object: it must outlive
    // the update.
    [[nodiscard]] zip_source_t* makeSource(zip_t* zip);

private:
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command);
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command);

    dos::Fd fd_;
    WrittenData data_;
    struct stat input_ {};
    zip_error_t error_{};
    std::uint64_t readAt_ = 0;
};

}  // namespace archivers
