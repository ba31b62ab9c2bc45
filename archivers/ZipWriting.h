#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "archivers/ZipLayout.h"

namespace archivers {

// The records MORAK writes, laid out by ZipRecords: a new member's two headers, a record moved
// to a new offset, the end records.

// What our records say about themselves: made on Unix by software of the format's version 6.3.
inline constexpr std::uint16_t madeByUnix = madeByOn(unixHost, 63);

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

// A new member's record as far as its file tells it, before its data is written: its name as
// stored, the name's flags (nameFlags), the file's time and mode, made on Unix, its local header
// at offset at.
[[nodiscard]] MemberRecord newMember(std::string_view name, std::uint16_t flags,
                                     const struct stat& file, std::uint64_t at);

// Where a new member's local header holds its sizes: in its fixed part, or in a ZIP64 block
// (for an input of 4 GB or more), both fields then reading 0xFFFFFFFF. The header's length
// depends on this alone, never on the sizes, so the header written before the data can be
// written again after it.
enum class LocalSizes { inHeader, inZip64 };

// The version a reader needs for a new member, one for both of its headers so that they never
// disagree: 4.5 wherever either carries a ZIP64 block, else 1.0 stored and 2.0 deflated.
[[nodiscard]] std::uint16_t newMemberVersion(const MemberRecord& member, LocalSizes sizes);

// A new member's local header: the fixed part, its name, and a ZIP64 block for its sizes where
// sizes asks for one.
[[nodiscard]] std::string localHeaderBytes(const MemberRecord& member, LocalSizes sizes);

// A new member's record for the central directory, with a ZIP64 block for the fields that need
// one (size, compressed size, local offset, in that order).
[[nodiscard]] std::string centralRecordBytes(const MemberRecord& member);

// A record of the central directory as it lies, moved to a new local offset: its ZIP64 block
// made anew with the fields that need it (the other blocks of its extra field, its name and its
// comment as they were). record.central must hold the record.
[[nodiscard]] std::string movedRecordBytes(const MemberRecord& record, std::uint64_t offset);

// The version needed that movedRecordBytes gives the record at offset: raised to 4.5 when its
// ZIP64 block is new, so that the member's local header must be raised with it.
[[nodiscard]] std::uint16_t movedVersion(const MemberRecord& record, std::uint64_t offset);

// The fixed part of the local header that header begins with (LocalHeader::fixedSize bytes at
// least), saying that version is needed.
[[nodiscard]] std::string localHeaderWithVersion(Bytes header, std::uint16_t version);

// The end records of a directory of entries records at offset, size bytes long: the ZIP64 end
// record and its locator where a field needs them (65,535 entries or more, or an offset or size
// of 4 GB or more), then the end record with the archive's comment.
[[nodiscard]] std::string endRecordBytes(std::uint64_t entries, std::uint64_t offset,
                                         std::uint64_t size, std::string_view comment);

}  // namespace archivers
