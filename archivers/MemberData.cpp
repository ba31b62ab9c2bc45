#include "archivers/MemberData.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "archivers/Reason.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

struct Method {
    std::uint16_t number;
    std::string_view name;
};

// The methods of the ZIP format that other archivers write.
constexpr std::array methods{
    Method{1, "Shrink"},     Method{2, "Reduce"},      Method{3, "Reduce"},
    Method{4, "Reduce"},     Method{5, "Reduce"},      Method{6, "Implode"},
    Method{9, "Deflate64"},  Method{10, "PKWARE DCL"}, Method{12, "bzip2"},
    Method{14, "LZMA"},      Method{18, "IBM TERSE"},  Method{19, "IBM LZ77"},
    Method{93, "Zstandard"}, Method{94, "MP3"},        Method{95, "XZ"},
    Method{96, "JPEG"},      Method{97, "WavPack"},    Method{98, "PPMd"},
};

// A number missing from the table is shown as it is: 11 gives "method 11".
[[nodiscard]] std::string methodName(std::uint16_t number) {
    const auto known = std::find_if(methods.begin(), methods.end(),
                                    [&](const Method& m) { return m.number == number; });
    return known != methods.end() ? std::string(known->name) : "method " + std::to_string(number);
}

[[noreturn]] void damaged() {
    throw dos::DosError(dos::ErrorCode::DiskMediaError);
}

constexpr std::size_t chunk = 64 * 1024;

void tell(const StoredRead& used, std::size_t upTo) {
    // The callback is optional, and calling an empty std::function would throw.
    if (used) {
        used(upTo);
    }
}

Reading copyStored(Bytes data, const MemberRecord& record, const DataVisitor& visit,
                   const StoredRead& used, uLong& crc) {
    // Stored data is as long as the member itself, so a mismatch is found before the visitor gets
    // a byte.
    if (data.size() != record.size) {
        damaged();
    }
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        const std::size_t n = std::min(chunk, data.size() - at);
        crc = crc32_z(crc, data.data() + at, n);
        if (!visit(data.data() + at, n)) {
            return Reading::stopped;
        }
        tell(used, at + n);
    }
    return Reading::whole;
}

struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

Reading inflateTo(Bytes data, const MemberRecord& record, const DataVisitor& visit,
                  const StoredRead& used, uLong& crc) {
    z_stream stream{};
    // Negative window bits: the member is a raw deflate stream, without a zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        throw dos::DosError(dos::ErrorCode::OutOfMemory);
    }
    // Frees zlib's state on each way out, including a throw from the visitor.
    const std::unique_ptr<z_stream, InflateEnd> owner(&stream);
    const auto out = std::make_unique_for_overwrite<unsigned char[]>(chunk);
    std::size_t fed = 0;
    std::uint64_t total = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        // New input is given only when the last chunk is used up, since next_in is overwritten
        // here.
        if (stream.avail_in == 0 && fed < data.size()) {
            // A chunk at a time, so that what is told of the stored data moves.
            const std::size_t n = std::min(chunk, data.size() - fed);
            // zlib declares next_in without const but only reads through it, so the read-only
            // mapping can be passed.
            stream.next_in = const_cast<Bytef*>(data.data() + fed);
            stream.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        stream.next_out = out.get();
        stream.avail_out = static_cast<uInt>(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        // Checked against what the record has left before the visitor sees it: with size 100 and
        // total 90, 11 more bytes are damage. As total never exceeds the size, the subtraction
        // cannot wrap.
        const std::size_t produced = chunk - stream.avail_out;
        // Z_BUF_ERROR with input left is no progress; without input the stream is cut short.
        if ((result != Z_OK && result != Z_STREAM_END) || produced > record.size - total) {
            damaged();
        }
        total += produced;
        crc = crc32_z(crc, out.get(), produced);
        if (produced > 0 && !visit(out.get(), produced)) {
            return Reading::stopped;
        }
        // What zlib still holds unread is not used up: 131072 fed with 1000 left tells 130072.
        tell(used, fed - stream.avail_in);
    }
    // The loop catches a stream that is too long; this catches one that ends early.
    if (total != record.size) {
        damaged();
    }
    return Reading::whole;
}

}  // namespace

void requireReadable(const MemberRecord& record, const std::string& shownMember,
                     Progress& progress) {
    if (record.encrypted()) {
        progress.now(named(shownMember) + " is encrypted");
        throw dos::DosError(dos::ErrorCode::PermissionDenied);
    }
    if (record.method != storedMethod && record.method != deflatedMethod) {
        progress.now(named(shownMember) + " is compressed with " + methodName(record.method));
        throw dos::DosError(dos::ErrorCode::BadFileMode);
    }
}

Reading readMember(Bytes data, const MemberRecord& record, const DataVisitor& visit,
                   const StoredRead& used) {
    uLong crc = crc32_z(0, nullptr, 0);
    const Reading reading = record.method == storedMethod
                                ? copyStored(data, record, visit, used, crc)
                                : inflateTo(data, record, visit, used, crc);
    // After a stop the CRC covers only part of the data, so it is compared only for a whole
    // reading.
    if (reading == Reading::whole && crc != record.crc) {
        damaged();
    }
    return reading;
}

}  // namespace archivers
