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

// Where the member's data goes, piece by piece.
using DataSink = std::function<void(const unsigned char* data, std::size_t size)>;

// Passes the member's data, decompressed, to sink. The data must come out as large as the
// record says, with the CRC it gives: damage, a truncated stream or a stream longer than the
// record throws "Disk-media error", perhaps after some data has reached the sink. With
// progress given, it hears how much of the stored data has been read.
void readMember(Bytes stored, const MemberRecord& record, const DataSink& sink,
                Progress* progress = nullptr);

}  // namespace archivers
