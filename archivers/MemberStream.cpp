#include "archivers/MemberStream.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "archivers/ArchiveNames.h"
#include "archivers/MemberData.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

constexpr std::size_t slice = 64 * 1024;
constexpr std::uint16_t storedMethod = 0;

[[noreturn]] void damaged() {
    throw dos::DosError(dos::ErrorCode::DiskMediaError);
}

// Pages handed back at a time, at least.
constexpr std::size_t kReleaseBatch = 1024 * 1024;

[[nodiscard]] std::size_t pageBelow(std::size_t offset) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return offset / page * page;
}

// Where the reading of one member has got to in the archive, told to the pass.
class Passed {
public:
    Passed(const ArchiveFile& archive, Bytes data, ArchivePass& pass)
        : dataAt_(static_cast<std::size_t>(data.data() - archive.bytes().data())),
          end_(dataAt_ + data.size()),
          pass_(pass) {}
    Passed(const Passed&) = delete;
    Passed& operator=(const Passed&) = delete;
    // Done with, read to its end or not: the rest of it is read no more.
    ~Passed() { pass_.passed(end_); }

    // The stored bytes up to `read` (from the data's start) are done with.
    void upTo(std::size_t read) { pass_.passed(dataAt_ + read); }

private:
    std::size_t dataAt_;
    std::size_t end_;
    ArchivePass& pass_;
};

Reading copyStored(Bytes data, const MemberRecord& record, Passed& passed, const DataVisitor& visit,
                   uLong& crc) {
    if (data.size() != record.size) {
        damaged();
    }
    for (std::size_t at = 0; at < data.size(); at += slice) {
        const std::size_t n = std::min(slice, data.size() - at);
        crc = crc32_z(crc, data.data() + at, n);
        if (!visit(data.data() + at, n)) {
            return Reading::stopped;
        }
        passed.upTo(at + n);
    }
    return Reading::whole;
}

struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

Reading inflateTo(Bytes data, const MemberRecord& record, Passed& passed, const DataVisitor& visit,
                  uLong& crc) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        throw dos::DosError(dos::ErrorCode::OutOfMemory);
    }
    const std::unique_ptr<z_stream, InflateEnd> owner(&stream);
    const auto out = std::make_unique_for_overwrite<unsigned char[]>(slice);
    std::size_t fed = 0;
    std::uint64_t total = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0 && fed < data.size()) {
            passed.upTo(fed);
            const std::size_t n = std::min(slice, data.size() - fed);
            stream.next_in = const_cast<Bytef*>(data.data() + fed);
            stream.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        stream.next_out = out.get();
        stream.avail_out = static_cast<uInt>(slice);
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = slice - stream.avail_out;
        // Z_BUF_ERROR with input left is no progress; without input the stream is cut short.
        if ((result != Z_OK && result != Z_STREAM_END) || produced > record.size - total) {
            damaged();
        }
        total += produced;
        crc = crc32_z(crc, out.get(), produced);
        if (produced > 0 && !visit(out.get(), produced)) {
            return Reading::stopped;
        }
    }
    passed.upTo(fed);
    if (total != record.size) {
        damaged();
    }
    return Reading::whole;
}

}  // namespace

ArchivePass::~ArchivePass() {
    mapping_.release(released_, mapping_.bytes().size() - released_);
}

void ArchivePass::passed(std::size_t offset) {
    const std::size_t to = pageBelow(offset);
    if (to >= released_ + kReleaseBatch) {
        mapping_.release(released_, to - released_);
        released_ = to;
    }
}

Reading streamMember(const ArchiveFile& archive, const MemberRecord& record, Progress& progress,
                     const DataVisitor& visit) {
    ArchivePass pass(archive);
    return streamMember(archive, record, progress, visit, pass);
}

Reading streamMember(const ArchiveFile& archive, const MemberRecord& record, Progress& progress,
                     const DataVisitor& visit, ArchivePass& pass) {
    requireReadable(record, escaped(record.name), progress);
    const Bytes data = memberData(archive.bytes(), archive.end(), record);
    Passed passed(archive, data, pass);
    uLong crc = crc32_z(0, nullptr, 0);
    const Reading reading = record.method == storedMethod
                                ? copyStored(data, record, passed, visit, crc)
                                : inflateTo(data, record, passed, visit, crc);
    if (reading == Reading::whole && crc != record.crc) {
        damaged();
    }
    return reading;
}

}  // namespace archivers
