#pragma once

#include <sys/stat.h>

#include "archivers/ArchiveLock.h"
#include "archivers/InputFile.h"
#include "archivers/MemberCompression.h"
#include "archivers/Progress.h"
#include "ui/dos/Fd.h"

namespace archivers {

// The data of a member that a rewrite adds or replaces, compressed beforehand (as an append
// compresses it: level 6, stored when deflate does not make it smaller) into a file without a
// name beside the archive, so that the rewrite copies it into place as it lies.
class CompressedMember {
public:
    // construction
    // Throws DosError.
    CompressedMember(const ArchiveLock& lock, const InputFile& input, Progress& progress);

    // queries
    [[nodiscard]] int fd() const { return fd_.get(); }
    [[nodiscard]] const WrittenData& data() const { return data_; }
    [[nodiscard]] const struct stat& input() const { return input_; }

private:
    dos::Fd fd_;
    WrittenData data_;
    struct stat input_ {};
};

}  // namespace archivers
