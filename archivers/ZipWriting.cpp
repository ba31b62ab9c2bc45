/*
 * Builds ZIP headers and directory records in memory and returns them as strings; writing them out
 * is left to the caller. A new member starts in newMember, needs its method and sizes filled in
 * before newMemberVersion can judge them, and then goes through localHeaderBytes and
 * centralRecordBytes. A record that moves goes through movedRecordBytes instead. These builders
 * compose the extra field before the fixed part that precedes it, because the fixed part holds its
 * length.
 */
#include "archivers/ZipWriting.h"

#include <time.h>

#include <algorithm>

#include "archivers/ArchiveNames.h"

namespace archivers {

namespace {

// The versions a reader needs.
constexpr std::uint16_t storedVersion = 10;
constexpr std::uint16_t deflatedVersion = 20;
constexpr std::uint16_t zip64Version = 45;

// The bound itself counts as too large, since a 32-bit field reading 0xFFFFFFFF points to the
// ZIP64 block: 4,294,967,294 still fits the field, 4,294,967,295 does not.
[[nodiscard]] bool needsZip64(const MemberRecord& member, std::uint64_t offset) {
    return member.size >= inZip64 || member.compressedSize >= inZip64 || offset >= inZip64;
}

}  // namespace

DosTime dosTimeOf(std::time_t when) {
    std::tm local{};
    if (::localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        return {0, (1 << 5) | 1};
    }
    if (local.tm_year > 207) {
        return {(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
    }
    // 13:45:30 becomes 13 << 11 | 45 << 5 | 15 = 28079, and 5 March 2024 becomes 44 << 9 | 3 << 5
    // | 5 = 22629. The checks above keep the year within its seven bits.
    const auto time =
        static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    const auto date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 |
                                                 (local.tm_mon + 1) << 5 | local.tm_mday);
    return {time, date};
}

std::uint32_t unixAttributes(mode_t mode) {
    return externalAttributesOf(mode, (mode & S_IWUSR) != 0 ? std::uint8_t{0} : dosReadOnly);
}

std::uint16_t nameFlags(std::string_view name) {
    bool beyondAscii = false;
    for (const char c : name) {
        // Where char is signed, a byte such as 0xC3 is negative and would fail this comparison
        // without the cast.
        beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    }
    return beyondAscii && escaped(name) == name ? utf8NameFlag : 0;
}

MemberRecord newMember(std::string_view name, std::uint16_t flags, const struct stat& file,
                       std::uint64_t at) {
    MemberRecord member;
    member.name = name;
    member.madeBy = madeByUnix;
    member.flags = flags;
    const DosTime time = dosTimeOf(file.st_mtime);
    member.dosTime = time.time;
    member.dosDate = time.date;
    member.localOffset = at;
    member.externalAttributes = unixAttributes(file.st_mode);
    return member;
}

std::uint16_t newMemberVersion(const MemberRecord& member, LocalSizes sizes) {
    // An offset of 4 GB or more counts even when the sizes fit the local header, because the
    // central record then carries a ZIP64 block.
    if (sizes == LocalSizes::inZip64 || needsZip64(member, member.localOffset)) {
        return zip64Version;
    }
    return member.method == storedMethod ? storedVersion : deflatedVersion;
}

std::string localHeaderBytes(const MemberRecord& member, LocalSizes sizes) {
    const bool wide = sizes == LocalSizes::inZip64;
    LocalHeader header;
    copyHeaderFields(header, member);
    // When wide, even a member of 100 bytes gets the marker here and its 100 in the block. Both
    // fields must be set before zip64FieldsOf reads the header; the 0 passed below stands in for
    // the offset, which a local header does not have.
    header.compressedSize = wide ? inZip64 : field32(member.compressedSize);
    header.size = wide ? inZip64 : field32(member.size);
    header.nameSize = static_cast<std::uint16_t>(member.name.size());
    LittleEndianWriter extra;
    if (wide) {
        writeZip64(extra, zip64FieldsOf(header), {member.size, member.compressedSize, 0});
    }
    header.extraSize = static_cast<std::uint16_t>(extra.size());
    LittleEndianWriter out;
    writeRecord(out, header);
    return out.bytes(member.name).bytes(extra.take()).take();
}

std::string centralRecordBytes(const MemberRecord& member) {
    CentralRecord record;
    record.madeBy = member.madeBy;
    copyHeaderFields(record, member);
    record.compressedSize = field32(member.compressedSize);
    record.size = field32(member.size);
    record.nameSize = static_cast<std::uint16_t>(member.name.size());
    record.externalAttributes = member.externalAttributes;
    record.localOffset = field32(member.localOffset);
    LittleEndianWriter extra;
    writeZip64(extra, zip64FieldsOf(record),
               {member.size, member.compressedSize, member.localOffset});
    record.extraSize = static_cast<std::uint16_t>(extra.size());
    LittleEndianWriter out;
    writeRecord(out, record);
    return out.bytes(member.name).bytes(extra.take()).take();
}

std::string movedRecordBytes(const MemberRecord& record, std::uint64_t offset) {
    CentralRecord moved = fieldsAt<CentralRecord>(record.central, 0);
    const Bytes name = record.central.subspan(CentralRecord::fixedSize, moved.nameSize);
    const Bytes oldExtra =
        record.central.subspan(CentralRecord::fixedSize + moved.nameSize, moved.extraSize);
    // Without a count this takes everything left, so record.central must end where the record
    // ends. All three pieces are cut while moved still holds the old extraSize, which is
    // overwritten below.
    const Bytes comment =
        record.central.subspan(CentralRecord::fixedSize + moved.nameSize + moved.extraSize);
    moved.versionNeeded = movedVersion(record, offset);
    moved.compressedSize = field32(record.compressedSize);
    moved.size = field32(record.size);
    moved.localOffset = field32(offset);
    // The ZIP64 block first, then the other blocks of the extra field, and any padding after
    // them, as they were.
    LittleEndianWriter extra;
    writeZip64(extra, zip64FieldsOf(moved), {record.size, record.compressedSize, offset});
    ExtraBlocks blocks(oldExtra);
    while (const auto block = blocks.next()) {
        // The old ZIP64 block is left out because it may hold the former offset, and the new one
        // is already written.
        if (block->id != zip64BlockId) {
            extra.bytes(block->bytes);
        }
    }
    extra.bytes(blocks.rest());
    moved.extraSize = static_cast<std::uint16_t>(extra.size());
    LittleEndianWriter out;
    writeRecord(out, moved);
    return out.bytes(name).bytes(extra.take()).bytes(comment).take();
}

std::uint16_t movedVersion(const MemberRecord& record, std::uint64_t offset) {
    // Only ever raises the version: 20 becomes 45 for an offset of 5 GB, while a record at 45 that
    // moves below 4 GB stays at 45.
    return needsZip64(record, offset) ? std::max(record.versionNeeded, zip64Version)
                                      : record.versionNeeded;
}

std::string localHeaderWithVersion(Bytes header, std::uint16_t version) {
    LocalHeader fixed = fieldsAt<LocalHeader>(header, 0);
    fixed.versionNeeded = version;
    LittleEndianWriter out;
    writeRecord(out, fixed);
    return out.take();
}

std::string endRecordBytes(std::uint64_t entries, std::uint64_t offset, std::uint64_t size,
                           std::string_view comment) {
    LittleEndianWriter out;
    if (entries >= countInZip64 || offset >= inZip64 || size >= inZip64) {
        Zip64EndRecord wide;
        wide.recordSize = Zip64EndRecord::fixedSize - Zip64EndRecord::uncounted;
        wide.madeBy = madeByUnix;
        wide.versionNeeded = zip64Version;
        wide.entriesOnDisk = entries;
        wide.entries = entries;
        wide.directorySize = size;
        wide.directoryOffset = offset;
        writeRecord(out, wide);
        Zip64Locator locator;
        // The ZIP64 end record is taken to start right behind the directory, so these bytes must
        // be written there: offset 5,000,000,000 and size 1,000 give 5,000,001,000.
        locator.endRecordAt = offset + size;
        locator.disks = 1;
        writeRecord(out, locator);
    }
    EndRecord end;
    end.entriesOnDisk = field16(entries);
    end.entries = field16(entries);
    end.directorySize = field32(size);
    end.directoryOffset = field32(offset);
    end.commentSize = static_cast<std::uint16_t>(comment.size());
    writeRecord(out, end);
    return out.bytes(comment).take();
}

}  // namespace archivers
