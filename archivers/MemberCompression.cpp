#include "archivers/MemberCompression.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "archivers/ZipWriting.h"
#include "dos/DosError.h"
#include "dos/Fd.h"

namespace archivers {

namespace {

// The level zip uses: zlib's best, 9, takes 2.6 times as long for 2.5 % less.
constexpr int deflateLevel = 6;
constexpr std::size_t chunk = 256 * 1024;
// How far past the input's size deflate may write before it gives up: room for the few bytes
// that end a stream of nothing.
constexpr std::uint64_t deflateSlack = 64;

// Up to size bytes of the input at offset at, never past the length it had when it was
// opened: a file that grows meanwhile (the archive itself, given as the file to add) is taken
// as it was.
[[nodiscard]] std::size_t readAt(const InputFile& input, unsigned char* data, std::size_t size,
                                 std::uint64_t at) {
    const auto length = static_cast<std::uint64_t>(input.status().st_size);
    // The inner min keeps the subtraction from wrapping below zero. For a length of 100 and a size
    // of 64, at 90 gives 10 bytes, and at 100 or beyond gives 0.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, length - std::min(at, length)));
    if (size == 0) {
        return 0;
    }
    const int fd = input.fd();
    for (;;) {
        // May return fewer bytes than asked; the callers go on from the new offset until a read
        // gives 0.
        const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(at));
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            dos::throwErrno(errno);
        }
    }
}

void writeAt(int fd, const unsigned char* data, std::size_t size, std::uint64_t at) {
    dos::writeAllAt(fd, static_cast<std::int64_t>(at),
                    std::string_view(reinterpret_cast<const char*>(data), size));
}

// A buffer for size bytes at most, uninitialised: of the many small files an import adds, each
// would otherwise cost the pages of two large buffers zeroed anew.
[[nodiscard]] std::size_t bufferSize(std::uint64_t bytes) {
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(bytes, 1, chunk));
}
[[nodiscard]] std::unique_ptr<unsigned char[]> bufferFor(std::size_t size) {
    return std::make_unique_for_overwrite<unsigned char[]>(size);
}

struct DeflateEnd {
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

[[nodiscard]] WrittenData deflateInto(const InputFile& input, int out, std::uint64_t at,
                                      Progress& progress) {
    z_stream stream{};
    if (deflateInit2(&stream, deflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw dos::DosError(dos::ErrorCode::OutOfMemory);
    }
    const std::unique_ptr<z_stream, DeflateEnd> owner(&stream);
    const auto total = static_cast<std::uint64_t>(input.status().st_size);
    const std::size_t inSize = bufferSize(total);
    const std::size_t outSize = bufferSize(total + deflateSlack);
    const auto in = bufferFor(inSize);
    const auto deflated = bufferFor(outSize);
    WrittenData data;
    data.method = deflatedMethod;
    uLong crc = crc32_z(0, nullptr, 0);
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t n = readAt(input, in.get(), inSize, data.size);
        crc = crc32_z(crc, in.get(), n);
        data.size += n;
        progress.read(data.size, total);
        stream.next_in = in.get();
        stream.avail_in = static_cast<uInt>(n);
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            // Never more than a little past the file's size: beyond that it is stored instead.
            const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(
                outSize,
                total + deflateSlack - std::min(data.compressedSize, total + deflateSlack)));
            if (room == 0) {
                return data;
            }
            stream.next_out = deflated.get();
            stream.avail_out = static_cast<uInt>(room);
            if (deflate(&stream, flush) == Z_STREAM_ERROR) {
                throw dos::DosError(dos::ErrorCode::Unprintable);
            }
            const std::size_t produced = room - stream.avail_out;
            writeAt(out, deflated.get(), produced, at + data.compressedSize);
            data.compressedSize += produced;
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    data.crc = static_cast<std::uint32_t>(crc);
    return data;
}

[[nodiscard]] WrittenData storeInto(const InputFile& input, int out, std::uint64_t at) {
    const auto total = static_cast<std::uint64_t>(input.status().st_size);
    const std::size_t size = bufferSize(total);
    const auto buffer = bufferFor(size);
    WrittenData data;
    uLong crc = crc32_z(0, nullptr, 0);
    for (;;) {
        const std::size_t n = readAt(input, buffer.get(), size, data.size);
        if (n == 0) {
            break;
        }
        crc = crc32_z(crc, buffer.get(), n);
        writeAt(out, buffer.get(), n, at + data.size);
        data.size += n;
    }
    data.crc = static_cast<std::uint32_t>(crc);
    data.compressedSize = data.size;
    return data;
}

}  // namespace

std::uint64_t storedBound(std::uint64_t size) {
    return size + deflateSlack;
}

WrittenData writeMemberData(const InputFile& input, int out, std::uint64_t at, Progress& progress) {
    const WrittenData deflated = deflateInto(input, out, at, progress);
    // Equal sizes are stored too: 100 bytes that deflate to 100 or 105 are written again plain at
    // the same offset.
    if (deflated.compressedSize < deflated.size) {
        return deflated;
    }
    return storeInto(input, out, at);
}

WrittenMember writeNewMember(int out, std::uint64_t at, const InputFile& input,
                             std::string_view name, std::uint16_t flags, Progress& progress) {
    const struct stat& st = input.status();
    MemberRecord member = newMember(name, flags, st, at);
    // The size as it was opened is the most the data can be (see readAt).
    const LocalSizes sizes = static_cast<std::uint64_t>(st.st_size) >= inZip64
                                 ? LocalSizes::inZip64
                                 : LocalSizes::inHeader;
    const auto header = [&] {
        member.versionNeeded = newMemberVersion(member, sizes);
        return localHeaderBytes(member, sizes);
    };
    const std::string before = header();
    dos::writeAllAt(out, static_cast<std::int64_t>(at), before);
    const WrittenData data = writeMemberData(input, out, at + before.size(), progress);
    member.method = data.method;
    member.crc = data.crc;
    member.size = data.size;
    member.compressedSize = data.compressedSize;
    dos::writeAllAt(out, static_cast<std::int64_t>(at), header());
    return {member, at + before.size() + member.compressedSize};
}

}  // namespace archivers
