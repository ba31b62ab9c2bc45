#pragma once

#include <cstdint>

#include "archivers/InputFile.h"
#include "archivers/Progress.h"

namespace archivers {

// The data of a new member as it was written.
struct WrittenData {
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // of the input, as it was read to its end
    std::uint64_t compressedSize = 0;
};

// Writes the input's data, from its start to its end (as long as it was when it was opened),
// into out at offset at: deflated at level
// 6 as zip deflates, or stored when deflate does not make it smaller (the input read again for
// that, as zip does). Bytes may be left written past the stored data. The input's progress
// goes to progress; a failure to read or write throws DosError ("Disk full", ...).
[[nodiscard]] WrittenData writeMemberData(const InputFile& input, int out, std::uint64_t at,
                                          Progress& progress);

}  // namespace archivers
