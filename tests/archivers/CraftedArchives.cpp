/*
 * Builds ZIP archives in memory whose headers can contradict each other or the data, and pairs a
 * set of such archives with the messages and statuses expected for them. A description is filled
 * in first, usually by copying a plain one and changing a field or two, and is then turned into
 * bytes. Local headers and data are laid out before the central directory because its records need
 * the checksums, sizes and offsets found on the way. The end records come last, since they give
 * the directory's size and place.
 */
#include "tests/archivers/CraftedArchives.h"

#include <zlib.h>

#include <stdexcept>

#include "archivers/LittleEndian.h"

namespace archivers::testing {

namespace {

// Negative window bits make zlib leave out its own header and trailer, as a ZIP member needs a
// bare deflate stream. The output buffer has the size deflateBound gives, so a single Z_FINISH
// call is enough; any result but Z_STREAM_END counts as failure.
[[nodiscard]] std::string rawDeflate(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // total_out is read while the stream is still set up, and deflateEnd comes before the check so
    // that a failure frees zlib's state too.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return out;
}

// An extended-timestamp field holding the modification time only.
[[nodiscard]] std::string extendedTimeField(std::int32_t when) {
    LittleEndianWriter out;
    // The 5 counts what follows the length: one flag byte and four bytes of time. The whole field
    // takes 9 bytes.
    out.u16(0x5455).u16(5).bytes(std::string(1, '\x01')).u32(static_cast<std::uint32_t>(when));
    return out.take();
}

// What a member's two headers share.
struct Stored {
    std::string data;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

}  // namespace

std::string craft(const CraftedArchive& archive) {
    LittleEndianWriter body;
    std::vector<Stored> stored;
    for (const CraftedMember& member : archive.members) {
        if (member.sharesHeaderOf) {
            // The copy keeps stored in step with archive.members, which the directory loop indexes
            // alike. Nothing goes into body, and at() throws unless the index is that of an
            // earlier member.
            stored.push_back(stored.at(*member.sharesHeaderOf));
            continue;
        }
        Stored s;
        s.data = member.deflated ? rawDeflate(member.data) : member.data;
        // The checksum covers the data before compression, and without the bytes claimed beyond
        // it.
        s.crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(member.data.data()),
                                             static_cast<uInt>(member.data.size())));
        // Just the claim grows, not the bytes written: 300 stored bytes with claimedBeyond 10 are
        // declared as 310, so a reader runs 10 bytes into whatever comes next.
        s.compressedSize = static_cast<std::uint32_t>(s.data.size()) + member.claimedBeyond;
        s.size = static_cast<std::uint32_t>(member.data.size()) + member.claimedBeyond;
        // Taken before the header is written, and counted from the start of body, so a prefix is
        // not included.
        s.offset = static_cast<std::uint32_t>(body.size());
        const std::string name = member.localName.value_or(member.name);
        const std::string extra = member.extendedTime && !member.extendedTimeInRecordOnly
                                      ? extendedTimeField(*member.extendedTime)
                                      : std::string();
        body.u32(0x04034b50).u16(20).u16(0).u16(member.deflated ? 8 : 0);
        body.u16(member.dosTime).u16(member.dosDate).u32(s.crc);
        body.u32(s.compressedSize).u32(s.size);
        body.u16(static_cast<std::uint32_t>(name.size()));
        body.u16(static_cast<std::uint32_t>(extra.size()));
        body.bytes(name).bytes(extra).bytes(s.data);
        stored.push_back(s);
    }
    LittleEndianWriter directory;
    for (std::size_t i = 0; i < archive.members.size(); ++i) {
        const CraftedMember& member = archive.members[i];
        const Stored& s = stored[i];
        const std::string extra =
            (member.extendedTime ? extendedTimeField(*member.extendedTime) : std::string()) +
            member.recordExtra;
        // The method has to fit the data the record points at, so a sharing member's own deflated
        // flag is ignored.
        const bool deflated = member.sharesHeaderOf
                                  ? archive.members.at(*member.sharesHeaderOf).deflated
                                  : member.deflated;
        directory.u32(0x02014b50).u16(member.unixMode ? 0x0314 : 0x0014).u16(20).u16(0);
        directory.u16(deflated ? 8 : 0).u16(member.dosTime).u16(member.dosDate).u32(s.crc);
        // Added here and not to s, so the local header keeps the smaller sizes and the two
        // disagree.
        directory.u32(s.compressedSize + member.overstatedBy).u32(s.size + member.overstatedBy);
        directory.u16(static_cast<std::uint32_t>(member.name.size()));
        directory.u16(static_cast<std::uint32_t>(extra.size())).u16(0).u16(0).u16(0);
        // The Unix mode belongs in the upper 16 bits of the external attributes: 0x81a4 becomes
        // 0x81a40000.
        directory.u32(member.unixMode ? *member.unixMode << 16 : 0).u32(s.offset);
        directory.bytes(member.name).bytes(extra);
    }
    const auto entries = static_cast<std::uint32_t>(archive.members.size());
    const auto directorySize = static_cast<std::uint32_t>(directory.size());
    const auto directoryAt = static_cast<std::uint32_t>(body.size());
    LittleEndianWriter end;
    if (archive.zip64) {
        // The ZIP64 record directly follows the directory, and the locator has to give its offset.
        // Like directoryAt, it leaves the prefix out.
        const std::uint32_t recordAt = directoryAt + directorySize;
        // 44 is the record's 56 bytes less its signature and this 8-byte size. The 64-bit fields
        // are written as two halves, low one first.
        end.u32(0x06064b50).u32(44).u32(0).u16(45).u16(45).u32(0).u32(0);
        end.u32(entries).u32(0).u32(entries).u32(0);
        end.u32(directorySize).u32(0).u32(directoryAt).u32(0);
        end.u32(0x07064b50).u32(0).u32(recordAt).u32(0).u32(1);
        end.u32(0x06054b50).u16(0xffff).u16(0xffff).u16(0xffff).u16(0xffff);
        end.u32(0xffffffff).u32(0xffffffff);
    } else {
        end.u32(0x06054b50).u16(0).u16(0).u16(entries).u16(entries);
        end.u32(directorySize).u32(directoryAt);
    }
    end.u16(static_cast<std::uint32_t>(archive.comment.size())).bytes(archive.comment);
    std::string bytes = archive.prefix + body.take() + directory.take() + end.take();
    // The length field above still gives the whole comment: 21 bytes cut by 8 leave 13 behind a
    // length of 21. commentCut must not exceed the comment's length, or the end record itself
    // loses bytes.
    bytes.resize(bytes.size() - archive.commentCut);
    return bytes;
}

CraftedArchive plainArchive(const std::vector<std::pair<std::string, std::string>>& members) {
    CraftedArchive plain;
    for (const auto& [name, data] : members) {
        CraftedMember member;
        member.name = name;
        member.data = data;
        plain.members.push_back(member);
    }
    return plain;
}

std::vector<OddKind> oddKinds(const std::vector<std::pair<std::string, std::string>>& members) {
    const CraftedArchive plain = plainArchive(members);
    // Each change works on a fresh copy of plain, so the kinds don't affect one another.
    const auto with = [&](auto change) {
        CraftedArchive archive = plain;
        change(archive);
        return archive;
    };
    // at() throws for fewer than two members, which the overlapping kinds need.
    const std::string& first = members.at(0).first;
    const std::string& second = members.at(1).first;
    return {
        {"a self-extractor's stub in front, the offsets not adjusted",
         with([](CraftedArchive& a) { a.prefix = "#!/bin/sh\necho stub\nexit 0\n"; }), true,
         "27 extra bytes at its beginning", 1, "27 extra bytes at beginning", ""},
        {"a stub in front of a ZIP64 archive", with([](CraftedArchive& a) {
             // This stub is 12 bytes long, the number both expected messages quote; a new stub
             // needs new numbers there.
             a.prefix = "#!stub-stub\n";
             a.zip64 = true;
         }),
         true, "12 extra bytes at its beginning", 1, "12 extra bytes at beginning", ""},
        {"a comment cut short", with([](CraftedArchive& a) {
             a.comment = "made by hand, and cut";
             a.commentCut = 8;
         }),
         true, "its comment is cut short", 1, "zipfile comment truncated", ""},
        {"records that overstate the sizes of their members", with([](CraftedArchive& a) {
             for (CraftedMember& member : a.members) {
                 member.overstatedBy = 100;
             }
         }),
         true, "the records of " + first + " and 1 other member overstate their sizes", 0, "",
         first + "'s record overstates its size"},
        {"two records of one local header",
         with([](CraftedArchive& a) { a.members[1].sharesHeaderOf = 0; }), false,
         second + " overlaps " + first, 12, "overlapped components", second + " overlaps " + first},
        {"data that runs on over the next member", with([](CraftedArchive& a) {
             // Stored, because a deflate stream marks its own end, whereas stored data reaches as
             // far as its size says.
             a.members[0].deflated = false;
             a.members[0].claimedBeyond = 10;
         }),
         false, second + " overlaps " + first, 12, "overlapped components",
         second + " overlaps " + first},
        {"a local header that names another file",
         with([](CraftedArchive& a) { a.members[0].localName = "X.TXT"; }), false,
         first + "'s local header names X.TXT", 1, "mismatching \"local\" filename",
         first + "'s local header names X.TXT"},
    };
}

}  // namespace archivers::testing
