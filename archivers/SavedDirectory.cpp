/*
 * Builds and checks two small sealed records: a trailer that describes a saved directory as an
 * AppendIntent, and a note of a new archive's end. Each is a magic, little-endian fields and a CRC
 * of all before it, so a half-written or foreign record reads as nullopt. The trailer is sought at
 * the file's very end; its savedAt then tells where the note lies, one page earlier.
 */
#include "archivers/SavedDirectory.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>

#include "archivers/LittleEndian.h"

namespace archivers {

namespace {

// No ZIP signature: a reader looking for records never takes these for one.
constexpr std::string_view trailerMagic{"MORAK\x01sd", 8};
constexpr std::string_view newEndMagic{"MKne", 4};
// The magic's 4 bytes, the offset's 8 and the CRC's 4.
constexpr std::size_t newEndSize = 16;
constexpr std::uint64_t page = 4096;

[[nodiscard]] std::uint32_t crcOf(Bytes bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

// Whether the bytes begin with the magic and end with the CRC of all before it.
[[nodiscard]] bool sealed(Bytes bytes, std::string_view magic) {
    // The subtraction would wrap on fewer than 4 bytes, so callers pass a record of exactly its
    // full size.
    const Bytes body = bytes.first(bytes.size() - 4);
    return std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }) &&
           LittleEndianReader(bytes, body.size()).u32() == crcOf(body);
}

// What is written so far, followed by its CRC.
[[nodiscard]] std::string seal(LittleEndianWriter& out) {
    out.u32(crcOf(out.written()));
    return out.take();
}

}  // namespace

std::uint64_t savedPlace(std::uint64_t lastWritten) {
    // Rounds up to a page after leaving room for the note, then skips one page: for 5000, 5016
    // rounds up to 8192, where the note goes, and the copy starts at 12288.
    return (lastWritten + newEndSize + page - 1) / page * page + page;
}

std::string savedTrailerBytes(const AppendIntent& intent) {
    LittleEndianWriter out;
    out.bytes(trailerMagic);
    // savedTrailer reads the fields back in this same order. The sizes must add up to
    // savedTrailerSize: 8 + 7 * 8 + 3 * 4 + 4 = 80.
    for (const std::uint64_t field :
         {intent.oldLength, intent.directoryAt, intent.recordsSize, intent.entries, intent.endsAt,
          intent.savedAt, std::uint64_t{0}}) {
        out.u64(field);
    }
    for (const std::uint32_t crc : {intent.tailCrc, intent.recordsCrc, intent.afterEndCrc}) {
        out.u32(crc);
    }
    return seal(out);
}

std::optional<AppendIntent> savedTrailer(Bytes archive) {
    // An archive shorter than a trailer is passed whole, and the other overload refuses it by its
    // size.
    return savedTrailer(archive.last(std::min(archive.size(), savedTrailerSize)), archive.size());
}

std::optional<AppendIntent> savedTrailerOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(savedTrailerSize)) {
        return std::nullopt;
    }
    unsigned char last[savedTrailerSize];
    const ssize_t got =
        ::pread(fd, last, sizeof last, st.st_size - static_cast<off_t>(savedTrailerSize));
    // A short read, as when the file shrinks after fstat, counts as no trailer.
    if (got != static_cast<ssize_t>(sizeof last)) {
        return std::nullopt;
    }
    return savedTrailer(Bytes(last, sizeof last), static_cast<std::uint64_t>(st.st_size));
}

std::optional<AppendIntent> savedTrailer(Bytes trailer, std::uint64_t fileSize) {
    if (trailer.size() != savedTrailerSize || fileSize < savedTrailerSize) {
        return std::nullopt;
    }
    const std::uint64_t at = fileSize - savedTrailerSize;
    if (!sealed(trailer, trailerMagic)) {
        return std::nullopt;
    }
    LittleEndianReader fields(trailer, trailerMagic.size());
    AppendIntent intent;
    intent.oldLength = fields.u64();
    intent.directoryAt = fields.u64();
    intent.recordsSize = fields.u64();
    intent.entries = fields.u64();
    intent.endsAt = fields.u64();
    intent.savedAt = fields.u64();
    (void)fields.u64();  // the inode, 0 here
    intent.tailCrc = fields.u32();
    intent.recordsCrc = fields.u32();
    intent.afterEndCrc = fields.u32();
    // The order matters: each unsigned subtraction comes after the comparison that keeps it from
    // wrapping.
    const bool fits = intent.directoryAt <= intent.endsAt && intent.endsAt <= intent.oldLength &&
                      intent.recordsSize <= intent.endsAt - intent.directoryAt &&
                      intent.oldLength <= intent.savedAt && intent.savedAt <= at &&
                      at - intent.savedAt == intent.tailSize() && intent.savedAt >= newEndSize;
    return fits ? std::optional(intent) : std::nullopt;
}

std::string newEndBytes(std::uint64_t newEnd) {
    LittleEndianWriter out;
    out.bytes(newEndMagic).u64(newEnd);
    return seal(out);
}

std::uint64_t newEndAt(const AppendIntent& intent) {
    // Wraps when savedAt is less than a page, which noteOfNewEnd rules out before it uses the
    // result.
    return intent.savedAt - page;
}

std::optional<std::uint64_t> noteOfNewEnd(Bytes archive, const AppendIntent& intent) {
    const std::uint64_t at = newEndAt(intent);
    if (intent.savedAt < page || at + newEndSize > archive.size()) {
        return std::nullopt;
    }
    const Bytes note = archive.subspan(at, newEndSize);
    if (!sealed(note, newEndMagic)) {
        return std::nullopt;
    }
    const std::uint64_t end = LittleEndianReader(note, newEndMagic.size()).u64();
    // An end past the note's own place is refused, since the archive must stop before the note.
    return end <= at ? std::optional(end) : std::nullopt;
}

}  // namespace archivers
