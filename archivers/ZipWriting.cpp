#include "archivers/ZipWriting.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "archivers/ArchiveNames.h"

namespace archivers {

namespace {

constexpr std::uint32_t no32 = 0xffffffff;
constexpr std::uint16_t no16 = 0xffff;

// What our records say about themselves: made on Unix by software of the format's version 6.3,
// and the version a reader needs.
constexpr std::uint16_t madeBy = 3 << 8 | 63;
constexpr std::uint16_t storedVersion = 10;
constexpr std::uint16_t deflatedVersion = 20;
constexpr std::uint16_t zip64Version = 45;
constexpr std::uint16_t utf8NameFlag = 0x0800;

class Out {
public:
    Out& u16(std::uint16_t v) {
        out_ += static_cast<char>(v & 0xff);
        out_ += static_cast<char>(v >> 8);
        return *this;
    }
    Out& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v)).u16(v >> 16); }
    Out& u64(std::uint64_t v) {
        return u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(v >> 32));
    }
    Out& text(std::string_view bytes) {
        out_ += bytes;
        return *this;
    }
    [[nodiscard]] std::string take() { return std::move(out_); }

private:
    std::string out_;
};

[[nodiscard]] std::uint32_t narrow(std::uint64_t v) {
    return v >= no32 ? no32 : static_cast<std::uint32_t>(v);
}

// One version for both of a member's headers: 4.5 wherever either carries a ZIP64 block, so
// that the local header and the central record never disagree.
[[nodiscard]] std::uint16_t versionNeeded(const NewMember& member) {
    if (member.wideLocal || member.size >= no32 || member.compressedSize >= no32 ||
        member.localOffset >= no32) {
        return zip64Version;
    }
    return member.method == 0 ? storedVersion : deflatedVersion;
}

[[nodiscard]] std::string zip64Block(std::initializer_list<std::uint64_t> fields) {
    Out block;
    block.u16(0x0001).u16(static_cast<std::uint16_t>(8 * fields.size()));
    for (const std::uint64_t field : fields) {
        block.u64(field);
    }
    return block.take();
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
    const auto time =
        static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    const auto date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 |
                                                 (local.tm_mon + 1) << 5 | local.tm_mday);
    return {time, date};
}

std::uint32_t unixAttributes(mode_t mode) {
    return static_cast<std::uint32_t>(mode) << 16 | ((mode & S_IWUSR) != 0 ? 0 : 1);
}

std::uint16_t nameFlags(std::string_view name) {
    bool beyondAscii = false;
    for (const char c : name) {
        beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    }
    return beyondAscii && escaped(name) == name ? utf8NameFlag : 0;
}

std::string localHeaderBytes(const NewMember& member) {
    const std::string extra =
        member.wideLocal ? zip64Block({member.size, member.compressedSize}) : std::string();
    Out header;
    header.u32(0x04034b50)
        .u16(versionNeeded(member))
        .u16(member.flags)
        .u16(member.method)
        .u16(member.dosTime)
        .u16(member.dosDate)
        .u32(member.crc)
        .u32(member.wideLocal ? no32 : narrow(member.compressedSize))
        .u32(member.wideLocal ? no32 : narrow(member.size))
        .u16(static_cast<std::uint16_t>(member.name.size()))
        .u16(static_cast<std::uint16_t>(extra.size()))
        .text(member.name)
        .text(extra);
    return header.take();
}

std::string centralRecordBytes(const NewMember& member) {
    Out wide;
    std::size_t wideFields = 0;
    for (const std::uint64_t field : {member.size, member.compressedSize, member.localOffset}) {
        if (field >= no32) {
            wide.u64(field);
            ++wideFields;
        }
    }
    std::string extra;
    if (wideFields > 0) {
        extra =
            Out().u16(0x0001).u16(static_cast<std::uint16_t>(8 * wideFields)).take() + wide.take();
    }
    Out record;
    record.u32(0x02014b50)
        .u16(madeBy)
        .u16(versionNeeded(member))
        .u16(member.flags)
        .u16(member.method)
        .u16(member.dosTime)
        .u16(member.dosDate)
        .u32(member.crc)
        .u32(narrow(member.compressedSize))
        .u32(narrow(member.size))
        .u16(static_cast<std::uint16_t>(member.name.size()))
        .u16(static_cast<std::uint16_t>(extra.size()))
        .u16(0)  // comment
        .u16(0)  // disk
        .u16(0)  // internal attributes
        .u32(member.externalAttributes)
        .u32(narrow(member.localOffset))
        .text(member.name)
        .text(extra);
    return record.take();
}

std::string movedRecordBytes(const MemberRecord& record, std::uint64_t offset) {
    constexpr std::size_t fixed = 46;
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(record.central[at] | record.central[at + 1] << 8);
    };
    const std::size_t nameSize = u16(28);
    const std::size_t extraSize = u16(30);
    const auto text = [&](std::size_t at, std::size_t size) {
        return std::string(reinterpret_cast<const char*>(record.central.data() + at), size);
    };
    // The other blocks of the extra field, and any padding after them, as they were.
    std::string others;
    const std::string extra = text(fixed + nameSize, extraSize);
    std::size_t at = 0;
    while (extra.size() - at >= 4) {
        const auto id = static_cast<std::uint16_t>(static_cast<unsigned char>(extra[at]) |
                                                   static_cast<unsigned char>(extra[at + 1]) << 8);
        const std::size_t size = static_cast<unsigned char>(extra[at + 2]) |
                                 static_cast<unsigned char>(extra[at + 3]) << 8;
        if (id != 0x0001) {
            others += extra.substr(at, 4 + size);
        }
        at += 4 + size;
    }
    others += extra.substr(std::min(at, extra.size()));
    Out wide;
    std::size_t wideFields = 0;
    for (const std::uint64_t field : {record.size, record.compressedSize, offset}) {
        if (field >= no32) {
            wide.u64(field);
            ++wideFields;
        }
    }
    const std::string zip64 =
        wideFields > 0
            ? Out().u16(0x0001).u16(static_cast<std::uint16_t>(8 * wideFields)).take() + wide.take()
            : std::string();
    std::string moved = text(0, fixed);
    const std::string newExtra = zip64 + others;
    const std::uint16_t version = movedVersion(record, offset);
    const std::string fields = Out()
                                   .u16(version)
                                   .text(moved.substr(8, 12))  // flags to CRC as they were
                                   .u32(narrow(record.compressedSize))
                                   .u32(narrow(record.size))
                                   .take();
    moved.replace(6, fields.size(), fields);
    moved.replace(30, 2, Out().u16(static_cast<std::uint16_t>(newExtra.size())).take());
    moved.replace(42, 4, Out().u32(narrow(offset)).take());
    return moved + text(fixed, nameSize) + newExtra +
           text(fixed + nameSize + extraSize, record.central.size() - fixed - nameSize - extraSize);
}

std::uint16_t movedVersion(const MemberRecord& record, std::uint64_t offset) {
    const bool wide = record.size >= no32 || record.compressedSize >= no32 || offset >= no32;
    return wide ? std::max(record.versionNeeded, zip64Version) : record.versionNeeded;
}

std::string endRecordBytes(std::uint64_t entries, std::uint64_t offset, std::uint64_t size,
                           std::string_view comment) {
    Out end;
    if (entries >= no16 || offset >= no32 || size >= no32) {
        const std::uint64_t zip64EndAt = offset + size;
        end.u32(0x06064b50)
            .u64(56 - 12)
            .u16(madeBy)
            .u16(zip64Version)
            .u32(0)
            .u32(0)
            .u64(entries)
            .u64(entries)
            .u64(size)
            .u64(offset)
            .u32(0x07064b50)
            .u32(0)
            .u64(zip64EndAt)
            .u32(1);
    }
    const auto entries16 = static_cast<std::uint16_t>(entries >= no16 ? no16 : entries);
    end.u32(0x06054b50)
        .u16(0)
        .u16(0)
        .u16(entries16)
        .u16(entries16)
        .u32(narrow(size))
        .u32(narrow(offset))
        .u16(static_cast<std::uint16_t>(comment.size()))
        .text(comment);
    return end.take();
}

}  // namespace archivers
