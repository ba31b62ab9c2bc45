#pragma once

#include <cstddef>

#include "archivers/ArchiveFile.h"
#include "archivers/MemberData.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"

namespace archivers {

// A pass through an archive's members: the pages of its mapping that the reading has left
// behind are handed back a megabyte at a time, so that a pass through a large archive holds
// little of it in memory, and pays few system calls (each one stops every thread of the
// program for a moment). Only pages wholly behind the reading go: a page handed back and then
// read again would stay, since the kernel maps its neighbours back with it. All of them go at
// the end of the pass.
class ArchivePass {
public:
    // construction
    explicit ArchivePass(const ArchiveFile& archive) : mapping_(archive.mapping()) {}
    ArchivePass(const ArchivePass&) = delete;
    ArchivePass& operator=(const ArchivePass&) = delete;
    ~ArchivePass();

    // operations
    // The reading has passed this offset of the archive. A member out of order, before the
    // pages already handed back, is read from pages mapped again, which stay to the end.
    void passed(std::size_t offset);

private:
    const MappedFile& mapping_;
    std::size_t released_ = 0;  // the pages before this are handed back
};

// Reads a member's data, decompressed, in pieces of at most 64 KB without extracting it
// anywhere, as readMember reads it: for reading a member in the program itself (showing it,
// searching it, checking it), the pass told how far the reading has got. A member that cannot be
// read at all is refused before any data, progress saying why: encrypted ("Permission denied"), or
// in a method other than stored or deflated ("Bad file mode").
[[nodiscard]] Reading streamMember(const ArchiveFile& archive, const MemberRecord& record,
                                   Progress& progress, const DataVisitor& visit, ArchivePass& pass);
// The same for one member alone.
[[nodiscard]] Reading streamMember(const ArchiveFile& archive, const MemberRecord& record,
                                   Progress& progress, const DataVisitor& visit);

}  // namespace archivers
