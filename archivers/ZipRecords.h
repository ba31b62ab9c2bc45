#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "archivers/LittleEndian.h"

namespace archivers {

// The records of the ZIP format, each laid out once: its signature, the length of its fixed
// part, and its fields in the order and width they lie in, which reading and writing both go
// through: a record's layOut hands its fields, in their order, to whatever reads or writes them.
// The fields hold what is stored: a size or an offset too large for its field reads 0xFFFFFFFF,
// a count 0xFFFF, and the value lies in a ZIP64 block or record instead.

// What a field holds whose value lies in a ZIP64 block or record.
inline constexpr std::uint32_t inZip64 = 0xffffffff;
inline constexpr std::uint16_t countInZip64 = 0xffff;

// The value a field of 32 (or 16) bits holds: the value itself, or the mark that ZIP64 holds it.
[[nodiscard]] constexpr std::uint32_t field32(std::uint64_t value) {
    return value >= inZip64 ? inZip64 : static_cast<std::uint32_t>(value);
}
[[nodiscard]] constexpr std::uint16_t field16(std::uint64_t value) {
    return value >= countInZip64 ? countInZip64 : static_cast<std::uint16_t>(value);
}

// The general purpose flags, in both of a member's headers.
inline constexpr std::uint16_t encryptionFlags = 0x0041;  // traditional or strong encryption
inline constexpr std::uint16_t descriptorFlag = 0x0008;   // a data descriptor follows the data
inline constexpr std::uint16_t utf8NameFlag = 0x0800;     // the name is UTF-8

// The methods MORAK reads and writes, and AES encryption's.
inline constexpr std::uint16_t storedMethod = 0;
inline constexpr std::uint16_t deflatedMethod = 8;
inline constexpr std::uint16_t aesMethod = 99;

// Who made a record, in the high byte of its madeBy (the format's version in the low one): on
// Unix, the file's mode lies in the high half of the external attributes, beside DOS's
// attribute bits in the low byte.
inline constexpr std::uint8_t unixHost = 3;
inline constexpr std::uint8_t dosReadOnly = 0x01;

[[nodiscard]] constexpr std::uint16_t madeByOn(std::uint8_t host, std::uint8_t version) {
    return static_cast<std::uint16_t>(host << 8 | version);
}
[[nodiscard]] constexpr std::uint8_t hostOf(std::uint16_t madeBy) {
    return static_cast<std::uint8_t>(madeBy >> 8);
}
[[nodiscard]] constexpr std::uint32_t unixModeOf(std::uint32_t externalAttributes) {
    return externalAttributes >> 16;
}
[[nodiscard]] constexpr std::uint32_t externalAttributesOf(std::uint32_t unixMode,
                                                           std::uint8_t dosAttributes) {
    return unixMode << 16 | dosAttributes;
}

// The fixed part of a member's local header; its name and extra field follow, then the data.
struct LocalHeader {
    static constexpr std::uint32_t signature = 0x04034b50;
    static constexpr std::size_t fixedSize = 30;

    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint16_t nameSize = 0;
    std::uint16_t extraSize = 0;

    // The whole header: the fixed part, the name and the extra field.
    [[nodiscard]] std::size_t length() const { return fixedSize + nameSize + extraSize; }

    template <class Self, class Fields>
    static constexpr void layOut(Self& self, Fields&& fields) {
        fields(self.versionNeeded, self.flags, self.method, self.dosTime, self.dosDate, self.crc,
               self.compressedSize, self.size, self.nameSize, self.extraSize);
    }
};

// The fixed part of a member's record in the central directory; its name, extra field and
// comment follow.
struct CentralRecord {
    static constexpr std::uint32_t signature = 0x02014b50;
    static constexpr std::size_t fixedSize = 46;

    std::uint16_t madeBy = 0;  // the host in the high byte: 3 for Unix
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint16_t nameSize = 0;
    std::uint16_t extraSize = 0;
    std::uint16_t commentSize = 0;
    std::uint16_t diskStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;  // a Unix mode in the high half, from Unix hosts
    std::uint32_t localOffset = 0;

    // The whole record: the fixed part, the name, the extra field and the comment.
    [[nodiscard]] std::size_t length() const {
        return fixedSize + std::size_t{nameSize} + extraSize + commentSize;
    }

    template <class Self, class Fields>
    static constexpr void layOut(Self& self, Fields&& fields) {
        fields(self.madeBy, self.versionNeeded, self.flags, self.method, self.dosTime, self.dosDate,
               self.crc, self.compressedSize, self.size, self.nameSize, self.extraSize,
               self.commentSize, self.diskStart, self.internalAttributes, self.externalAttributes,
               self.localOffset);
    }
};

// The fields a member's local header and central record share, and a member read holds as they
// say, copied from one to the other: the version needed, flags, method, time, date and CRC.
template <class To, class From>
constexpr void copyHeaderFields(To& to, const From& from) {
    to.versionNeeded = from.versionNeeded;
    to.flags = from.flags;
    to.method = from.method;
    to.dosTime = from.dosTime;
    to.dosDate = from.dosDate;
    to.crc = from.crc;
}

// The ZIP64 end record: the counts, size and offset of the directory at full width.
struct Zip64EndRecord {
    static constexpr std::uint32_t signature = 0x06064b50;
    static constexpr std::size_t fixedSize = 56;
    // The bytes that recordSize does not count: the signature and recordSize itself. Without
    // extensible data it is fixedSize - uncounted.
    static constexpr std::size_t uncounted = 12;

    std::uint64_t recordSize = 0;
    std::uint16_t madeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint32_t disk = 0;
    std::uint32_t directoryDisk = 0;
    std::uint64_t entriesOnDisk = 0;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;

    // The whole record, extensible data and all.
    [[nodiscard]] std::uint64_t length() const { return uncounted + recordSize; }

    template <class Self, class Fields>
    static constexpr void layOut(Self& self, Fields&& fields) {
        fields(self.recordSize, self.madeBy, self.versionNeeded, self.disk, self.directoryDisk,
               self.entriesOnDisk, self.entries, self.directorySize, self.directoryOffset);
    }
};

// Where the ZIP64 end record lies; just before the end record.
struct Zip64Locator {
    static constexpr std::uint32_t signature = 0x07064b50;
    static constexpr std::size_t fixedSize = 20;

    std::uint32_t endRecordDisk = 0;
    std::uint64_t endRecordAt = 0;
    std::uint32_t disks = 0;

    template <class Self, class Fields>
    static constexpr void layOut(Self& self, Fields&& fields) {
        fields(self.endRecordDisk, self.endRecordAt, self.disks);
    }
};

// The end record, which ends the archive but for its comment (and whatever follows that).
struct EndRecord {
    static constexpr std::uint32_t signature = 0x06054b50;
    static constexpr std::size_t fixedSize = 22;
    static constexpr std::size_t longestComment = 0xffff;

    std::uint16_t disk = 0;
    std::uint16_t directoryDisk = 0;
    std::uint16_t entriesOnDisk = 0;
    std::uint16_t entries = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::uint16_t commentSize = 0;

    // The whole record: the fixed part and the comment.
    [[nodiscard]] std::size_t length() const { return fixedSize + commentSize; }

    template <class Self, class Fields>
    static constexpr void layOut(Self& self, Fields&& fields) {
        fields(self.disk, self.directoryDisk, self.entriesOnDisk, self.entries, self.directorySize,
               self.directoryOffset, self.commentSize);
    }
};

// What follows a member's data when its local header could not give the CRC and sizes (flag
// 0x0008): a signature or none, the CRC, then both sizes, of 4 bytes each, or of 8 in a
// ZIP64 member.
struct DataDescriptor {
    static constexpr std::uint32_t signature = 0x08074b50;
    static constexpr std::size_t longest = 24;
    static constexpr std::size_t usual = 16;  // with its signature, the sizes of 4 bytes
};

// Whether size bytes from offset at lie within the bytes.
[[nodiscard]] inline bool fits(Bytes bytes, std::uint64_t at, std::uint64_t size) {
    return at <= bytes.size() && size <= bytes.size() - at;
}

// The signature that begins at that offset; 0 where fewer than 4 bytes lie there.
[[nodiscard]] inline std::uint32_t signatureAt(Bytes bytes, std::uint64_t at) {
    return fits(bytes, at, 4) ? LittleEndianReader(bytes, static_cast<std::size_t>(at)).u32() : 0;
}

// Reads into record the fields of the record whose fixed part begins at that offset, its
// signature not looked at: the caller has made sure the bytes hold the fixed part.
template <class Record>
void readFields(Bytes bytes, std::uint64_t at, Record& record) {
    LittleEndianReader reader(bytes, static_cast<std::size_t>(at) + 4);
    Record::layOut(record, [&](auto&... field) { (reader.read(field), ...); });
}

// The fields of the record whose fixed part begins at that offset (see readFields).
template <class Record>
[[nodiscard]] Record fieldsAt(Bytes bytes, std::uint64_t at) {
    Record record{};
    readFields(bytes, at, record);
    return record;
}

// The record at that offset, when the bytes there begin with its signature and hold its whole
// fixed part. Read in its place: a record copied whole and read back field by field costs a
// list of 20,000 members a tenth of its time.
template <class Record>
[[nodiscard]] std::optional<Record> readRecord(Bytes bytes, std::uint64_t at) {
    std::optional<Record> record;
    if (fits(bytes, at, Record::fixedSize) && signatureAt(bytes, at) == Record::signature) {
        readFields(bytes, at, record.emplace());
    }
    return record;
}

// The record's fixed part, its signature first.
template <class Record>
void writeRecord(LittleEndianWriter& out, const Record& record) {
    out.u32(Record::signature);
    Record::layOut(record, [&](const auto&... field) { (out.write(field), ...); });
}

// The length of the data descriptor at the start of after (the bytes from the data's end on,
// fewer at the archive's end), of a member of those sizes: 12, 16, 20 or 24 bytes as its
// signature and its sizes' width tell (sizes of 4 bytes where they match the member's).
[[nodiscard]] std::size_t dataDescriptorSize(Bytes after, std::uint64_t compressedSize,
                                             std::uint64_t size);

// The ids of the extra field's blocks that MORAK reads or writes.
inline constexpr std::uint16_t zip64BlockId = 0x0001;
inline constexpr std::uint16_t extendedTimestampId = 0x5455;  // "UT"

// One block of an extra field: its id and size (2 bytes each), then that many bytes of data.
struct ExtraBlock {
    std::uint16_t id = 0;
    Bytes data;         // as its size says, cut short where it runs past the field's end
    Bytes bytes;        // the whole block as it lies, cut short likewise
    bool whole = true;  // its data lies within the field
};

// An extra field's blocks one after another. They should tile it; Android's zipalign pads the
// end with up to three zero bytes, fewer than a block's id and size.
class ExtraBlocks {
public:
    // construction
    explicit ExtraBlocks(Bytes extra) : extra_(extra) {}

    // operations
    // The next block; nullopt once fewer bytes remain than a block's id and size, or after a
    // block that was not whole.
    [[nodiscard]] std::optional<ExtraBlock> next();

    // queries
    // What follows the blocks given so far: the padding, once next() has given nullopt.
    [[nodiscard]] Bytes rest() const { return extra_.subspan(std::min(at_, extra_.size())); }

private:
    Bytes extra_;
    std::size_t at_ = 0;
};

// The data of the extra field's first block with that id, nullopt when there is none or a
// block before it runs past the field's end.
[[nodiscard]] std::optional<Bytes> extraBlock(Bytes extra, std::uint16_t id);

// A member's sizes and the offset of its local header at full width.
struct WideFields {
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t localOffset = 0;
};

// Which fields of a header its ZIP64 block holds: of the size, the compressed size and the
// local header's offset, in that order, those the header marks as held there.
struct Zip64Fields {
    bool size = false;
    bool compressedSize = false;
    bool localOffset = false;

    [[nodiscard]] std::size_t count() const {
        return std::size_t{size} + std::size_t{compressedSize} + std::size_t{localOffset};
    }
};

// A central record's ZIP64 block holds each field that reads 0xFFFFFFFF; a local header's holds
// both sizes when either does.
[[nodiscard]] constexpr Zip64Fields zip64FieldsOf(const CentralRecord& record) {
    return {record.size == inZip64, record.compressedSize == inZip64,
            record.localOffset == inZip64};
}
[[nodiscard]] constexpr Zip64Fields zip64FieldsOf(const LocalHeader& header) {
    const bool either = header.size == inZip64 || header.compressedSize == inZip64;
    return {either, either, false};
}

// The length of a ZIP64 block of that many fields: its id and size, then 8 bytes a field.
[[nodiscard]] constexpr std::size_t zip64BlockSize(std::size_t fields) {
    return 4 + 8 * fields;
}

// Reads into wide the fields the block holds, in its order; false when it is too short.
[[nodiscard]] bool readZip64(Bytes block, Zip64Fields fields, WideFields& wide);

// The ZIP64 block that holds those fields of wide; nothing when it holds none.
void writeZip64(LittleEndianWriter& out, Zip64Fields fields, const WideFields& wide);

// The modification time an extended-timestamp block of the extra field gives (in seconds since
// 1970, signed): its flags byte, then the time where the lowest flag says it follows.
[[nodiscard]] std::optional<std::int32_t> extendedModificationTime(Bytes extra);

}  // namespace archivers
