#pragma once

#include <cstddef>
#include <functional>

#include "archivers/ArchiveFile.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"

namespace archivers {

// Where a member's data goes as it is read, piece by piece; returning false stops the reading
// there.
using DataVisitor = std::function<bool(const unsigned char* data, std::size_t size)>;

enum class Reading {
    whole,    // read to its end, size and CRC as the record gives them
    stopped,  // the visitor asked to stop
};

// Reads a member's data, decompressed, in pieces of at most 64 KB without extracting it
// anywhere: for reading a member in the program itself (showing it, searching it, checking
// it). The stored bytes are taken a slice at a time and each slice's pages of the archive's
// mapping given back once read, so that a pass through a large archive holds little of it in
// memory. Read to its end, the data must come out as large as the record says and with its
// CRC: damage throws "Disk-media error", perhaps after some data has reached the visitor. A
// member that cannot be read at all (encrypted, or in a method other than stored or deflated)
// is "Bad file mode", progress saying why, before any data.
[[nodiscard]] Reading streamMember(const ArchiveFile& archive, const MemberRecord& record,
                                   Progress& progress, const DataVisitor& visit);

}  // namespace archivers
