#include "archivers/SavedDirectory.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>

namespace archivers {

namespace {

// No ZIP signature: a reader looking for records never takes these for one.
constexpr std::string_view trailerMagic{"MORAK\x01sd", 8};
constexpr std::string_view newEndMagic{"MKne", 4};
constexpr std::size_t newEndSize = 16;
constexpr std::uint64_t page = 4096;

void put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i) & 0xff);
    }
}

[[nodiscard]] std::uint64_t get(Bytes bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size; i-- > 0;) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

[[nodiscard]] std::uint32_t crcOf(Bytes bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

[[nodiscard]] Bytes bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

[[nodiscard]] bool starts(Bytes bytes, std::size_t at, std::string_view magic) {
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

}  // namespace

std::uint64_t savedPlace(std::uint64_t lastWritten) {
    return (lastWritten + newEndSize + page - 1) / page * page + page;
}

std::string savedTrailerBytes(const AppendIntent& intent) {
    std::string out(trailerMagic);
    for (const std::uint64_t field :
         {intent.oldLength, intent.directoryAt, intent.recordsSize, intent.entries, intent.endsAt,
          intent.savedAt, std::uint64_t{0}}) {
        put(out, field, 8);
    }
    for (const std::uint32_t crc : {intent.tailCrc, intent.recordsCrc, intent.afterEndCrc}) {
        put(out, crc, 4);
    }
    put(out, crcOf(bytesOf(out)), 4);
    return out;
}

std::optional<AppendIntent> savedTrailer(Bytes archive) {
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
    if (!starts(trailer, 0, trailerMagic) ||
        get(trailer, savedTrailerSize - 4, 4) != crcOf(trailer.first(savedTrailerSize - 4))) {
        return std::nullopt;
    }
    AppendIntent intent;
    intent.oldLength = get(trailer, 8, 8);
    intent.directoryAt = get(trailer, 16, 8);
    intent.recordsSize = get(trailer, 24, 8);
    intent.entries = get(trailer, 32, 8);
    intent.endsAt = get(trailer, 40, 8);
    intent.savedAt = get(trailer, 48, 8);
    intent.tailCrc = static_cast<std::uint32_t>(get(trailer, 64, 4));
    intent.recordsCrc = static_cast<std::uint32_t>(get(trailer, 68, 4));
    intent.afterEndCrc = static_cast<std::uint32_t>(get(trailer, 72, 4));
    const bool fits = intent.directoryAt <= intent.endsAt && intent.endsAt <= intent.oldLength &&
                      intent.recordsSize <= intent.endsAt - intent.directoryAt &&
                      intent.oldLength <= intent.savedAt && intent.savedAt <= at &&
                      at - intent.savedAt == intent.tailSize() && intent.savedAt >= newEndSize;
    return fits ? std::optional(intent) : std::nullopt;
}

std::string newEndBytes(std::uint64_t newEnd) {
    std::string out(newEndMagic);
    put(out, newEnd, 8);
    put(out, crcOf(bytesOf(out)), 4);
    return out;
}

std::uint64_t newEndAt(const AppendIntent& intent) {
    return intent.savedAt - page;
}

std::optional<std::uint64_t> noteOfNewEnd(Bytes archive, const AppendIntent& intent) {
    const std::uint64_t at = newEndAt(intent);
    if (intent.savedAt < page || at + newEndSize > archive.size()) {
        return std::nullopt;
    }
    const Bytes note = archive.subspan(at, newEndSize);
    if (!starts(note, 0, newEndMagic) || get(note, 12, 4) != crcOf(note.first(12))) {
        return std::nullopt;
    }
    const std::uint64_t end = get(note, 4, 8);
    return end <= at ? std::optional(end) : std::nullopt;
}

}  // namespace archivers
