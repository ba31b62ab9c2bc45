#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "archivers/ZipLayout.h"

namespace archivers {

// A member as an append writes it, with the fields its headers carry.
struct NewMember {
    std::string_view name;     // as stored, byte for byte
    std::uint16_t flags = 0;   // 0x0800 for a name in UTF-8
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
    std::uint32_t externalAttributes = 0;  // the Unix mode in the upper half
    bool wideLocal = false;                // the local header has room for 64-bit sizes
};

// A file time as a ZIP header holds it: local time in DOS's fields, two-second steps, 1980 to
// 2107 (earlier times read as 1 January 1980, later ones as the last time there is).
struct DosTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};
[[nodiscard]] DosTime dosTimeOf(std::time_t when);

// The external attributes of a file of that mode: the Unix mode in the upper half, and DOS's
// read-only bit when the owner may not write.
[[nodiscard]] std::uint32_t unixAttributes(mode_t mode);

// The general purpose flag of a name in UTF-8, set for a name that holds well-formed UTF-8
// beyond ASCII; other names are stored as their bytes without it.
[[nodiscard]] std::uint16_t nameFlags(std::string_view name);

// The member's local header: the fixed part, its name, and a ZIP64 block for its sizes where
// wideLocal asks for one (both sizes then read 0xFFFFFFFF). Its length never depends on the
// sizes, so the header written before the data can be written again after it.
[[nodiscard]] std::string localHeaderBytes(const NewMember& member);

// The member's record for the central directory, with a ZIP64 block for the fields that need
// one (size, compressed size, local offset, in that order).
[[nodiscard]] std::string centralRecordBytes(const NewMember& member);

// A record of the central directory as it lies, moved to a new local offset: its ZIP64 block
// made anew with the fields that need it (the other blocks of its extra field, its name and its
// comment as they were). record.central must hold the record.
[[nodiscard]] std::string movedRecordBytes(const MemberRecord& record, std::uint64_t offset);

// The version needed that movedRecordBytes gives the record at offset: raised to 4.5 when its
// ZIP64 block is new, so that the member's local header must be raised with it.
[[nodiscard]] std::uint16_t movedVersion(const MemberRecord& record, std::uint64_t offset);

// The end records of a directory of entries records at offset, size bytes long: the ZIP64 end
// record and its locator where a field needs them (65,535 entries or more, or an offset or size
// of 4 GB or more), then the end record with the archive's comment.
[[nodiscard]] std::string endRecordBytes(std::uint64_t entries, std::uint64_t offset,
                                         std::uint64_t size, std::string_view comment);

}  // namespace archivers
