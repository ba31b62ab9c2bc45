#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"

namespace archivers {

// Refuses, before anything is written, a member that pkunzip cannot read, progress saying
// which and why: an encrypted one ("Permission denied": it has no password), or one in a
// method other than stored or deflated, such as LZMA, bzip2 or Deflate64 ("Bad file mode").
void requireReadable(const MemberRecord& record, const std::string& shownMember,
                     Progress& progress);

// Where a member's data goes as it is read, piece by piece; returning false stops the reading
// there.
using DataVisitor = std::function<bool(const unsigned char* data, std::size_t size)>;

// How much of the stored data (from its start) the reading has used up so far.
using StoredRead = std::function<void(std::size_t used)>;

enum class Reading {
    whole,    // read to its end, size and CRC as the record gives them
    stopped,  // the visitor asked to stop
};

// Passes the member's data, decompressed, to visit in pieces of at most 64 KB, and tells used
// (when given) how far into the stored data it has got. Read to its end, the data must
// come out as large as the record says, with the CRC it gives: damage, a truncated stream or
// a stream longer than the record throws "Disk-media error", perhaps after some data has
// reached the visitor. The method must be stored or deflated (see requireReadable).
[[nodiscard]] Reading readMember(Bytes stored, const MemberRecord& record, const DataVisitor& visit,
                                 const StoredRead& used = {});

}  // namespace archivers
