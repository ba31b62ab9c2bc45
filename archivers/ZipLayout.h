#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "archivers/ZipRecords.h"

namespace archivers {

// The archive's structure read through its records (see ZipRecords): where its directory and
// end records lie, each member's record, and where its local header places its data.

// One member as the central directory records it, its sizes and offset at full width; the name
// points into the archive's bytes. A new member's is the same, its record still to be written.
struct MemberRecord {
    std::string_view name;     // as stored, byte for byte
    std::uint16_t madeBy = 0;  // the host in the high byte: 3 for Unix
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;         // in the file: the archive's prefix counted
    std::uint32_t externalAttributes = 0;  // a Unix mode in the high half, from Unix hosts
    Bytes extra;                           // the central record's extra field
    Bytes central;                         // the whole central record as it lies

    // Whether a data descriptor follows the data.
    [[nodiscard]] bool hasDescriptor() const { return (flags & descriptorFlag) != 0; }
    // Traditional or strong encryption, or AES (method 99, which sets the first flag too).
    [[nodiscard]] bool encrypted() const {
        return (flags & encryptionFlags) != 0 || method == aesMethod;
    }
};

// Where the central directory lies, as the end record (or its ZIP64 form) says, and where the
// end records themselves lie.
struct DirectoryEnd {
    std::uint64_t entries = 0;
    std::uint64_t offset = 0;  // of the central directory in the file; the members lie before it
    std::uint64_t size = 0;
    std::uint64_t recordsAt = 0;    // the first end record: the ZIP64 one where there is one
    std::uint64_t endsAt = 0;       // just past the end record's comment, or the file's end
    std::uint16_t commentSize = 0;  // of the comment as far as the file holds it
    bool commentCut = false;        // the comment's length runs past the end of the file
    // Bytes in front of the archive that its offsets leave out: a self-extractor's stub or
    // another prefix put before it without adjusting them. Added to every offset read.
    std::uint64_t prefix = 0;
};

// The end record of an archive. Bytes of length 0 are an archive without members. Read as
// unzip reads them: a comment cut short by the end of the file is the comment there is, and a
// directory that lies later than its end record places it, straight before the end records, has
// a prefix in front of it. Throws "Disk-media error" when no end record fits the bytes (not an
// archive, or truncated), when it places the directory outside them or on another disk, or when
// the last one is followed by ZIP records (a member, a directory): then it is a directory an
// append left behind and the archive's own end was cut away, which is damage, never an older
// archive. Other bytes after it are read past.
[[nodiscard]] DirectoryEnd findDirectoryEnd(Bytes archive);

// The length of the directory that an append of an earlier layout left behind at offset at:
// central records, the ZIP64 end records where there are, and an end record with its comment,
// each as long as it says; 0 when the bytes there are not one.
[[nodiscard]] std::size_t deadDirectorySize(Bytes archive, std::uint64_t at);

// Whether an end record (with its comment) ends exactly at offset at: one that an append of an
// earlier layout left just before the member it added.
[[nodiscard]] bool endRecordEndsAt(Bytes archive, std::uint64_t at);

// The central directory read record by record, each checked against the bounds of the
// directory and of the archive: a name, extra field or comment never reaches beyond the
// directory, a member's local header never into it. Any contradiction throws "Disk-media
// error", so that hostile bytes end the reading instead of steering it.
class CentralDirectory {
public:
    // construction
    CentralDirectory(Bytes archive, const DirectoryEnd& end);

    // queries
    [[nodiscard]] std::uint64_t entries() const { return end_.entries; }

    // The record that begins at that offset into the directory, checked as next() checks it:
    // one that next() gave, read again.
    [[nodiscard]] MemberRecord recordAt(std::uint64_t at) const;

    // operations
    // The next record, nullopt after the last one (the directory must end exactly there).
    [[nodiscard]] std::optional<MemberRecord> next();

private:
    Bytes archive_;
    DirectoryEnd end_;
    std::uint64_t at_ = 0;    // offset into the directory
    std::uint64_t read_ = 0;  // records read
};

// A member as its local header places it.
struct MemberPlace {
    // The record with the sizes the data is read by: its own, unless the local header gives
    // smaller ones with the same CRC and no data descriptor follows the data. Such a record
    // overstates them, and is read by the local header, as unzip reads every member without a
    // data descriptor; the larger sizes would run into the bytes of the next member.
    MemberRecord record;
    bool overstated = false;  // the record's sizes were larger than the local header's
    std::uint64_t headerSize = 0;
    std::string_view localName;  // as the local header stores it
    Bytes localExtra;            // the local header's extra field
};

// The member whose local header starts header (the archive's bytes from the record's local
// offset, at least the whole local header). The local header must be one, with its data
// before the central directory; throws "Disk-media error".
[[nodiscard]] MemberPlace placeMember(Bytes header, const DirectoryEnd& end,
                                      const MemberRecord& record);

// The member's stored data, the bytes after its local header, and where it lies.
struct StoredMember {
    Bytes data;
    MemberPlace place;
};
[[nodiscard]] StoredMember memberData(Bytes archive, const DirectoryEnd& end,
                                      const MemberRecord& record);

// The length of the data descriptor that follows the member's data, where after holds the
// bytes from the data's end on (fewer at the archive's end): 0 without one; with one, 12, 16,
// 20 or 24 bytes as its signature and its sizes' width tell.
[[nodiscard]] std::size_t descriptorSize(Bytes after, const MemberRecord& record);

// The length of the local header whose fixed part start holds (LocalHeader::fixedSize bytes at
// least): the fixed part, the name and the extra field.
[[nodiscard]] std::size_t localHeaderSize(Bytes start);

// What zip's own consistency check of the headers asks before an update: the local header
// (header holds exactly its bytes, read from the record's local offset) agrees with the record
// in name, method, time, the version needed and (unless a data descriptor holds them) the CRC
// and sizes, and its data lies before the central directory. Only the headers: the data is
// not read, so a member whose data is damaged passes and is copied as it is. Throws
// "Disk-media error".
void checkLocalHeader(Bytes header, const DirectoryEnd& end, const MemberRecord& record);

}  // namespace archivers
