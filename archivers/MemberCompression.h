#pragma once

#include <cstdint>
#include <string_view>

#include "archivers/InputFile.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"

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
// that, as zip does; deflate gives up once it has written more than the input). Bytes may be
// left written past the stored data, never more than storedBound past at. The input's progress
// goes to progress; a failure to read or write throws DosError ("Disk full", ...).
[[nodiscard]] WrittenData writeMemberData(const InputFile& input, int out, std::uint64_t at,
                                          Progress& progress);

// The most that writeMemberData writes for an input of size bytes.
[[nodiscard]] std::uint64_t storedBound(std::uint64_t size);

// A new member as it was written: its record, and where its bytes end (where the next goes).
struct WrittenMember {
    MemberRecord record;
    std::uint64_t end = 0;
};

// Writes the input as a new member named name into out at offset at: its local header, its
// data as writeMemberData writes it, and the header again once the data has told its method,
// CRC and sizes (the header's length never changes). Returns the member as its central record
// describes it. flags are the name's (nameFlags).
[[nodiscard]] WrittenMember writeNewMember(int out, std::uint64_t at, const InputFile& input,
                                           std::string_view name, std::uint16_t flags,
                                           Progress& progress);

}  // namespace archivers
