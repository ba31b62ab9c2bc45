#include "archivers/ZipWriting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>

#include "archivers/LittleEndian.h"
#include "archivers/ZipLayout.h"
#include "archivers/ZipRecords.h"

// The records that the archivers write (a record of the central directory moved to a member's
// new offset, a new member's headers, the end records), read back field by field as the format
// lays them out.

namespace archivers {
namespace {

constexpr std::uint64_t no32 = 0xffffffff;
constexpr std::uint64_t past4Gb = (std::uint64_t{4} << 30) + 1000;

[[nodiscard]] std::uint64_t le(const std::string& bytes, std::size_t at, std::size_t size) {
    LittleEndianReader reader({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()},
                              at);
    return size == 2 ? reader.u16() : size == 4 ? reader.u32() : reader.u64();
}

// The record's fields, its extra field's blocks by id, and the 64-bit values of its ZIP64
// block in order.
struct Decoded {
    std::uint64_t version = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::string name;
    std::map<std::uint64_t, std::string> blocks;
    std::string comment;
};

[[nodiscard]] Decoded decode(const std::string& record) {
    Decoded d;
    d.version = le(record, 6, 2);
    d.compressedSize = le(record, 20, 4);
    d.size = le(record, 24, 4);
    d.offset = le(record, 42, 4);
    const std::size_t nameSize = le(record, 28, 2);
    const std::size_t extraSize = le(record, 30, 2);
    const std::size_t commentSize = le(record, 32, 2);
    EXPECT_EQ(record.size(), 46 + nameSize + extraSize + commentSize);
    d.name = record.substr(46, nameSize);
    for (std::size_t at = 46 + nameSize; at + 4 <= 46 + nameSize + extraSize;) {
        const std::size_t size = le(record, at + 2, 2);
        d.blocks[le(record, at, 2)] = record.substr(at + 4, size);
        at += 4 + size;
    }
    d.comment = record.substr(46 + nameSize + extraSize);
    // The ZIP64 block's values stand in for the fields that read 0xFFFFFFFF, in this order.
    if (const auto zip64 = d.blocks.find(1); zip64 != d.blocks.end()) {
        std::size_t at = 0;
        for (std::uint64_t* field : {&d.size, &d.compressedSize, &d.offset}) {
            if (*field == no32) {
                *field = le(zip64->second, at, 8);
                at += 8;
            }
        }
        EXPECT_EQ(at, zip64->second.size());
    }
    return d;
}

// A new member of that size at that offset, as pkzip makes it.
[[nodiscard]] MemberRecord memberOf(std::uint64_t size, std::uint64_t compressedSize,
                                    std::uint64_t offset, std::uint16_t method,
                                    LocalSizes sizes = LocalSizes::inHeader) {
    struct stat file {};
    file.st_mode = S_IFREG | 0644;
    MemberRecord member = newMember("GAME.C", 0, file, offset);
    member.method = method;
    member.size = size;
    member.compressedSize = compressedSize;
    member.versionNeeded = newMemberVersion(member, sizes);
    return member;
}

// A record as centralRecordBytes writes it, with a block of another archiver's after its
// extra field and a comment, as MemberRecord holds it.
struct Fixture {
    std::string bytes;
    MemberRecord record;
};

[[nodiscard]] Fixture recordOf(std::uint64_t size, std::uint64_t offset) {
    Fixture f;
    f.record = memberOf(size, size / 2, offset, 8);
    const std::string written = centralRecordBytes(f.record);
    const Bytes writtenBytes(reinterpret_cast<const unsigned char*>(written.data()),
                             written.size());
    CentralRecord fields = readRecord<CentralRecord>(writtenBytes, 0).value();
    const std::string other = std::string("\x55\x54\x05\x00", 4) + "\x01time";
    fields.extraSize = static_cast<std::uint16_t>(fields.extraSize + other.size());
    fields.commentSize = 2;
    LittleEndianWriter out;
    writeRecord(out, fields);
    f.bytes =
        out.bytes(writtenBytes.subspan(CentralRecord::fixedSize)).bytes(other).bytes("hi").take();
    f.record.central = {reinterpret_cast<const unsigned char*>(f.bytes.data()), f.bytes.size()};
    return f;
}

TEST(MovedRecord, TakesItsNewOffsetAndZip64WhereItMustBe) {
    struct Case {
        const char* what;
        std::uint64_t size;
        std::uint64_t from;
        std::uint64_t to;
        bool zip64;
        std::uint64_t version;  // never lowered: what else raised it is not known
    };
    const Case cases[] = {
        {"small, moved down", 1000, 5000, 100, false, 20},
        {"moved past 4 GB", 1000, 5000, past4Gb, true, 45},
        {"back below 4 GB", 1000, past4Gb, 5000, false, 45},
        {"sizes past 4 GB, moved down", past4Gb, 5000, 100, true, 45},
        {"all past 4 GB", past4Gb, past4Gb, past4Gb + 9, true, 45},
    };
    for (const auto& c : cases) {
        const Fixture f = recordOf(c.size, c.from);
        const Decoded moved = decode(movedRecordBytes(f.record, c.to));
        EXPECT_EQ(moved.offset, c.to) << c.what;
        EXPECT_EQ(moved.size, c.size) << c.what;
        EXPECT_EQ(moved.compressedSize, c.size / 2) << c.what;
        EXPECT_EQ(moved.blocks.contains(1), c.zip64) << c.what;
        EXPECT_EQ(moved.version, c.version) << c.what;
        EXPECT_EQ(moved.name, "GAME.C") << c.what;
        EXPECT_EQ(moved.blocks.at(0x5455), "\x01time") << c.what;
        EXPECT_EQ(moved.comment, "hi") << c.what;
    }
}

TEST(EndRecords, AreZip64FromTheLargestCountOn) {
    EXPECT_EQ(endRecordBytes(65534, 100, 200, "").size(), 22u);
    EXPECT_EQ(endRecordBytes(65535, 100, 200, "").size(), 22u + 56 + 20);
    EXPECT_EQ(endRecordBytes(1, past4Gb, 200, "").size(), 22u + 56 + 20);
    EXPECT_EQ(endRecordBytes(1, 100, 200, "notes").size(), 22u + 5);
}

// Both headers of a member say one version needed, whatever made either need ZIP64.
TEST(NewMember, BothHeadersSayOneVersion) {
    struct Case {
        const char* what;
        std::uint64_t size;
        std::uint64_t offset;
        std::uint16_t method;
        std::uint64_t version;
    };
    const Case cases[] = {
        {"stored", 100, 1000, 0, 10},
        {"deflated", 100, 1000, 8, 20},
        {"past 4 GB", 100, past4Gb, 8, 45},
        {"of 4 GB", past4Gb, 1000, 0, 45},
    };
    for (const auto& c : cases) {
        const LocalSizes sizes = c.size >= no32 ? LocalSizes::inZip64 : LocalSizes::inHeader;
        const MemberRecord member = memberOf(c.size, c.size, c.offset, c.method, sizes);
        EXPECT_EQ(le(localHeaderBytes(member, sizes), 4, 2), c.version) << c.what;
        EXPECT_EQ(decode(centralRecordBytes(member)).version, c.version) << c.what;
    }
}

// The ZIP64 end record says it was made where the central records say they were: on Unix.
TEST(EndRecords, SayTheyWereMadeOnUnixAsTheRecordsDo) {
    const MemberRecord member = memberOf(100, 100, 0, 8);
    const std::string ends = endRecordBytes(65535, 100, 200, "");
    EXPECT_EQ(le(ends, 12, 2), le(centralRecordBytes(member), 4, 2));
    EXPECT_EQ(le(ends, 12, 2) >> 8, 3u);
}

}  // namespace
}  // namespace archivers
