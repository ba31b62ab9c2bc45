#include "archivers/ZipLayout.h"

#include <string.h>

#include <algorithm>

#include "dos/DosError.h"

namespace archivers {

namespace {

constexpr std::uint32_t localSignature = 0x04034b50;
constexpr std::uint32_t centralSignature = 0x02014b50;
constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t zip64EndSignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;

constexpr std::size_t localSize = 30;
constexpr std::size_t centralSize = 46;
constexpr std::size_t endSize = 22;
constexpr std::size_t zip64EndSize = 56;
constexpr std::size_t zip64LocatorSize = 20;
constexpr std::size_t longestComment = 0xffff;

constexpr std::uint16_t zip64ExtraId = 0x0001;
constexpr std::uint16_t dataDescriptorFlag = 0x0008;
constexpr std::uint32_t no32 = 0xffffffff;
constexpr std::uint16_t no16 = 0xffff;

[[noreturn]] void damaged() {
    throw dos::DosError(dos::ErrorCode::DiskMediaError);
}

// Little-endian fields of a record that the caller has bounds-checked.
class Reader {
public:
    Reader(Bytes bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    [[nodiscard]] std::uint16_t u16() {
        const auto v = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    [[nodiscard]] std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | static_cast<std::uint32_t>(u16()) << 16;
    }
    [[nodiscard]] std::uint64_t u64() {
        const std::uint64_t low = u32();
        return low | static_cast<std::uint64_t>(u32()) << 32;
    }
    void skip(std::size_t n) { at_ += n; }

private:
    Bytes bytes_;
    std::size_t at_;
};

[[nodiscard]] bool fits(Bytes bytes, std::uint64_t at, std::uint64_t size) {
    return at <= bytes.size() && size <= bytes.size() - at;
}

[[nodiscard]] std::uint32_t signatureAt(Bytes bytes, std::uint64_t at) {
    return fits(bytes, at, 4) ? Reader(bytes, at).u32() : 0;
}

[[nodiscard]] std::string_view text(Bytes bytes, std::uint64_t at, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes.data() + at), size};
}

// The extra field's blocks must tile it; Android's zipalign pads with up to three zero bytes.
// Returns the ZIP64 block's data, if there is one.
[[nodiscard]] std::optional<Bytes> zip64Block(Bytes extra) {
    std::optional<Bytes> found;
    std::size_t at = 0;
    while (extra.size() - at >= 4) {
        Reader r(extra, at);
        const std::uint16_t id = r.u16();
        const std::uint16_t size = r.u16();
        if (size > extra.size() - at - 4) {
            damaged();
        }
        if (id == zip64ExtraId && !found) {
            found = extra.subspan(at + 4, size);
        }
        at += 4 + std::size_t{size};
    }
    if (std::any_of(extra.begin() + static_cast<std::ptrdiff_t>(at), extra.end(),
                    [](unsigned char b) { return b != 0; })) {
        damaged();
    }
    return found;
}

// The fields the 32-bit header could not hold, in the order ZIP64 keeps them: size,
// compressed size, local header offset.
struct Wide {
    std::uint64_t size;
    std::uint64_t compressedSize;
    std::uint64_t localOffset;
};

// A central record holds only the fields it needs; a local header holds both sizes when it
// needs either.
void widen(Bytes extra, Wide& wide, bool central) {
    const bool either = wide.size == no32 || wide.compressedSize == no32;
    const bool needSize = central ? wide.size == no32 : either;
    const bool needCompressed = central ? wide.compressedSize == no32 : either;
    const bool needOffset = central && wide.localOffset == no32;
    if (!needSize && !needCompressed && !needOffset) {
        return;
    }
    const auto block = zip64Block(extra);
    if (!block) {
        damaged();
    }
    std::size_t at = 0;
    const auto take = [&](std::uint64_t& field) {
        if (block->size() - at < 8) {
            damaged();
        }
        field = Reader(*block, at).u64();
        at += 8;
    };
    if (needSize) {
        take(wide.size);
    }
    if (needCompressed) {
        take(wide.compressedSize);
    }
    if (needOffset) {
        take(wide.localOffset);
    }
}

[[nodiscard]] std::optional<DirectoryEnd> zip64End(Bytes archive, std::size_t endAt) {
    if (endAt < zip64LocatorSize ||
        signatureAt(archive, endAt - zip64LocatorSize) != zip64LocatorSignature) {
        return std::nullopt;
    }
    const std::size_t locatorAt = endAt - zip64LocatorSize;
    Reader locator(archive, locatorAt + 4);
    const std::uint32_t disk = locator.u32();
    std::uint64_t recordAt = locator.u64();
    const std::uint32_t disks = locator.u32();
    if (disk != 0 || disks > 1 || locatorAt < zip64EndSize) {
        damaged();
    }
    // A prefix moves the record from where the locator places it: it then lies straight before
    // the locator, where Python's zipfile always looks.
    if (recordAt > locatorAt - zip64EndSize ||
        signatureAt(archive, recordAt) != zip64EndSignature) {
        recordAt = locatorAt - zip64EndSize;
    }
    if (signatureAt(archive, recordAt) != zip64EndSignature) {
        damaged();
    }
    Reader r(archive, recordAt + 4);
    r.skip(8 + 2 + 2);
    const std::uint32_t thisDisk = r.u32();
    const std::uint32_t directoryDisk = r.u32();
    const std::uint64_t onDisk = r.u64();
    DirectoryEnd end;
    end.entries = r.u64();
    end.size = r.u64();
    end.offset = r.u64();
    if (thisDisk != 0 || directoryDisk != 0 || onDisk != end.entries || end.offset > recordAt ||
        end.size > recordAt - end.offset) {
        damaged();
    }
    end.recordsAt = recordAt;
    return end;
}

// The end record at endAt, if it is one that makes sense.
[[nodiscard]] std::optional<DirectoryEnd> endAt(Bytes archive, std::size_t at) {
    Reader r(archive, at + 4);
    const std::uint16_t disk = r.u16();
    const std::uint16_t directoryDisk = r.u16();
    const std::uint16_t onDisk = r.u16();
    DirectoryEnd end;
    end.entries = r.u16();
    end.size = r.u32();
    end.offset = r.u32();
    // A comment cut short by the end of the file is the comment there is, as unzip reads it.
    const std::size_t room = archive.size() - at - endSize;
    const std::uint16_t declared = r.u16();
    const auto commentSize = static_cast<std::uint16_t>(std::min<std::size_t>(declared, room));
    const bool wide = disk == no16 || directoryDisk == no16 || end.entries == no16 ||
                      end.size == no32 || end.offset == no32;
    if (wide) {
        if (auto large = zip64End(archive, at)) {
            large->endsAt = at + endSize + commentSize;
            large->commentSize = commentSize;
            large->commentCut = declared > room;
            return large;
        }
    }
    if (disk != 0 || directoryDisk != 0 || onDisk != end.entries || end.offset > at ||
        end.size > at - end.offset) {
        return std::nullopt;
    }
    end.recordsAt = at;
    end.endsAt = at + endSize + commentSize;
    end.commentSize = commentSize;
    end.commentCut = declared > room;
    return end;
}

// Whether the end record places a directory: where it says, or, as unzip finds it first, straight
// before the end records, when the bytes in front of the archive (its prefix) are left out of its
// offsets.
[[nodiscard]] bool placeDirectory(Bytes archive, DirectoryEnd& end) {
    if (end.entries == 0) {
        return true;
    }
    const std::uint64_t expected = end.offset + end.size;
    if (expected < end.recordsAt &&
        signatureAt(archive, end.offset + (end.recordsAt - expected)) == centralSignature) {
        end.prefix = end.recordsAt - expected;
        end.offset += end.prefix;
        return true;
    }
    return signatureAt(archive, end.offset) == centralSignature;
}

// Whether a ZIP record begins at: a member's local header, a central record, or end records.
[[nodiscard]] bool recordBeginsAt(Bytes archive, std::uint64_t at) {
    const std::uint32_t signature = signatureAt(archive, at);
    return signature == localSignature || signature == centralSignature ||
           signature == endSignature || signature == zip64EndSignature;
}

// Hands found each place in [first, last] where an end record's signature begins, the last
// first, until it says it is the one; false when none is. memrchr passes over a long comment, or
// the data of a member before it, at its own speed rather than a byte at a time.
template <class Found>
[[nodiscard]] bool lastEndSignature(Bytes archive, std::size_t first, std::size_t last,
                                    const Found& found) {
    for (std::size_t size = last + 1 - first; size > 0;) {
        const void* p = ::memrchr(archive.data() + first, 'P', size);
        if (p == nullptr) {
            return false;
        }
        const auto at =
            static_cast<std::size_t>(static_cast<const unsigned char*>(p) - archive.data());
        if (signatureAt(archive, at) == endSignature && found(at)) {
            return true;
        }
        size = at - first;
    }
    return false;
}

}  // namespace

DirectoryEnd findDirectoryEnd(Bytes archive) {
    if (archive.empty()) {
        return {};
    }
    if (archive.size() < endSize) {
        damaged();
    }
    // Backwards from the last place an end record fits: a comment may hold the signature too,
    // so the first candidate whose directory starts where it says wins.
    const std::size_t last = archive.size() - endSize;
    const std::size_t first = last > longestComment ? last - longestComment : 0;
    std::optional<DirectoryEnd> found;
    (void)lastEndSignature(archive, first, last, [&](std::size_t at) {
        std::optional<DirectoryEnd> end = endAt(archive, at);
        if (!end || !placeDirectory(archive, *end)) {
            return false;
        }
        found = end;
        return true;
    });
    if (!found) {
        damaged();
    }
    // Records after it make it a directory that an append left behind, and the archive one
    // whose end was cut away: never an older archive.
    if (recordBeginsAt(archive, found->endsAt)) {
        damaged();
    }
    return *found;
}

std::size_t deadDirectorySize(Bytes archive, std::uint64_t at) {
    std::uint64_t next = at;
    while (signatureAt(archive, next) == centralSignature && fits(archive, next, centralSize)) {
        Reader r(archive, next + 28);
        const std::uint64_t variable = std::uint64_t{r.u16()} + r.u16() + r.u16();
        next += centralSize + variable;
    }
    if (next != at && signatureAt(archive, next) == zip64EndSignature &&
        fits(archive, next, zip64EndSize)) {
        const std::uint64_t size = Reader(archive, next + 4).u64();
        if (size > archive.size() - next - 12) {
            return 0;
        }
        next += 12 + size;
        if (signatureAt(archive, next) != zip64LocatorSignature) {
            return 0;
        }
        next += zip64LocatorSize;
    }
    if (signatureAt(archive, next) != endSignature || !fits(archive, next, endSize)) {
        return 0;
    }
    next += endSize + Reader(archive, next + 20).u16();
    return next <= archive.size() ? static_cast<std::size_t>(next - at) : 0;
}

bool endRecordEndsAt(Bytes archive, std::uint64_t at) {
    if (at < endSize || at > archive.size()) {
        return false;
    }
    const auto last = static_cast<std::size_t>(at - endSize);
    const std::size_t first = last > longestComment ? last - longestComment : 0;
    return lastEndSignature(archive, first, last, [&](std::size_t candidate) {
        return candidate + endSize + Reader(archive, candidate + 20).u16() == at;
    });
}

CentralDirectory::CentralDirectory(Bytes archive, const DirectoryEnd& end)
    : archive_(archive), end_(end) {
    if (!fits(archive, end.offset, end.size)) {
        damaged();
    }
}

std::optional<MemberRecord> CentralDirectory::next() {
    if (read_ == end_.entries) {
        if (at_ != end_.size) {
            damaged();
        }
        return std::nullopt;
    }
    MemberRecord record = recordAt(at_);
    at_ += record.central.size();
    ++read_;
    return record;
}

MemberRecord CentralDirectory::recordAt(std::uint64_t at) const {
    const Bytes directory = archive_.subspan(end_.offset, end_.size);
    if (!fits(directory, at, centralSize) || signatureAt(directory, at) != centralSignature) {
        damaged();
    }
    Reader r(directory, at + 4);
    MemberRecord record;
    record.madeBy = r.u16();
    record.versionNeeded = r.u16();
    record.flags = r.u16();
    record.method = r.u16();
    record.dosTime = r.u16();
    record.dosDate = r.u16();
    record.crc = r.u32();
    Wide wide{};
    wide.compressedSize = r.u32();
    wide.size = r.u32();
    const std::uint16_t nameSize = r.u16();
    const std::uint16_t extraSize = r.u16();
    const std::uint16_t commentSize = r.u16();
    const std::uint16_t disk = r.u16();
    r.skip(2);
    record.externalAttributes = r.u32();
    wide.localOffset = r.u32();
    const std::uint64_t variable = std::uint64_t{nameSize} + extraSize + commentSize;
    if (!fits(directory, at + centralSize, variable) || (disk != 0 && disk != no16)) {
        damaged();
    }
    record.name = text(directory, at + centralSize, nameSize);
    record.extraSize = extraSize;
    record.central = directory.subspan(at, centralSize + variable);
    widen(directory.subspan(at + centralSize + nameSize, extraSize), wide, true);
    record.size = wide.size;
    record.compressedSize = wide.compressedSize;
    if (wide.localOffset > UINT64_MAX - end_.prefix) {
        damaged();
    }
    record.localOffset = wide.localOffset + end_.prefix;
    if (record.localOffset > end_.offset || end_.offset - record.localOffset < localSize) {
        damaged();
    }
    return record;
}

namespace {

struct LocalHeader {
    std::uint16_t versionNeeded;
    std::uint16_t flags;
    std::uint16_t method;
    std::uint16_t dosTime;
    std::uint16_t dosDate;
    std::uint32_t crc;
    Wide wide;
    std::string_view name;
    Bytes extra;
    std::uint64_t dataAt;
};

// header: the archive's bytes from the record's local offset on, at least the whole header.
[[nodiscard]] LocalHeader localHeader(Bytes header, const DirectoryEnd& end,
                                      const MemberRecord& record) {
    if (signatureAt(header, 0) != localSignature) {
        damaged();
    }
    const std::size_t size = localHeaderSize(header);
    LocalHeader local{};
    local.dataAt = record.localOffset + size;
    if (header.size() < size || local.dataAt > end.offset) {
        damaged();
    }
    Reader r(header, 4);
    local.versionNeeded = r.u16();
    local.flags = r.u16();
    local.method = r.u16();
    local.dosTime = r.u16();
    local.dosDate = r.u16();
    local.crc = r.u32();
    local.wide.compressedSize = r.u32();
    local.wide.size = r.u32();
    const std::uint16_t nameSize = r.u16();
    const std::uint16_t extraSize = r.u16();
    local.name = text(header, localSize, nameSize);
    local.extra = header.subspan(localSize + nameSize, extraSize);
    return local;
}

// The sizes the local header gives, where it gives them: not when a data descriptor holds
// them, and from its ZIP64 block where it needs one.
[[nodiscard]] std::optional<Wide> localSizes(const LocalHeader& local) {
    if ((local.flags & dataDescriptorFlag) != 0) {
        return std::nullopt;
    }
    Wide wide = local.wide;
    try {
        widen(local.extra, wide, false);
    } catch (const dos::DosError&) {
        return std::nullopt;  // no sizes to go by: the record's hold
    }
    return wide;
}

}  // namespace

std::size_t localHeaderSize(Bytes start) {
    if (start.size() < localSize) {
        damaged();
    }
    Reader r(start, 26);
    const std::size_t nameSize = r.u16();
    return localSize + nameSize + r.u16();
}

std::size_t descriptorSize(Bytes after, const MemberRecord& record) {
    if (!record.hasDescriptor()) {
        return 0;
    }
    constexpr std::uint32_t descriptorSignature = 0x08074b50;
    const std::size_t signature = signatureAt(after, 0) == descriptorSignature ? 4 : 0;
    // Sizes of 4 bytes where they match the record's, else of 8.
    const bool narrow = record.compressedSize < no32 && record.size < no32 &&
                        fits(after, signature + 4, 8) &&
                        Reader(after, signature + 4).u32() == record.compressedSize &&
                        Reader(after, signature + 8).u32() == record.size;
    return signature + (narrow ? 12 : 20);
}

MemberPlace placeMember(Bytes header, const DirectoryEnd& end, const MemberRecord& record) {
    const LocalHeader local = localHeader(header, end, record);
    MemberPlace place;
    place.record = record;
    if (const auto sizes = localSizes(local);
        sizes && local.crc == record.crc && sizes->compressedSize <= record.compressedSize &&
        sizes->size <= record.size &&
        (sizes->compressedSize != record.compressedSize || sizes->size != record.size)) {
        place.record.compressedSize = sizes->compressedSize;
        place.record.size = sizes->size;
        place.overstated = true;
    }
    if (place.record.compressedSize > end.offset - local.dataAt) {
        damaged();
    }
    place.headerSize = local.dataAt - record.localOffset;
    place.localName = local.name;
    place.localExtra = local.extra;
    return place;
}

StoredMember memberData(Bytes archive, const DirectoryEnd& end, const MemberRecord& record) {
    MemberPlace place = placeMember(archive.subspan(record.localOffset), end, record);
    const Bytes data =
        archive.subspan(record.localOffset + place.headerSize, place.record.compressedSize);
    return {data, std::move(place)};
}

std::optional<Bytes> extraBlock(Bytes extra, std::uint16_t id) {
    for (std::size_t at = 0; extra.size() - at >= 4;) {
        Reader r(extra, at);
        const std::uint16_t blockId = r.u16();
        const std::size_t size = r.u16();
        if (size > extra.size() - at - 4) {
            return std::nullopt;
        }
        if (blockId == id) {
            return extra.subspan(at + 4, size);
        }
        at += 4 + size;
    }
    return std::nullopt;
}

void checkLocalHeader(Bytes header, const DirectoryEnd& end, const MemberRecord& record) {
    LocalHeader local = localHeader(header, end, record);
    if (record.compressedSize > end.offset - local.dataAt ||
        local.versionNeeded > record.versionNeeded || local.method != record.method ||
        local.dosTime != record.dosTime || local.dosDate != record.dosDate ||
        local.name != record.name) {
        damaged();
    }
    widen(local.extra, local.wide, false);
    const bool same = local.crc == record.crc && local.wide.size == record.size &&
                      local.wide.compressedSize == record.compressedSize;
    // With a data descriptor the local header may hold zeros where the record has values;
    // zip -fd writes the size but neither the CRC nor the compressed size.
    const auto zeroOr = [](std::uint64_t local, std::uint64_t central) {
        return local == 0 || local == central;
    };
    const bool deferred = (local.flags & dataDescriptorFlag) != 0 &&
                          zeroOr(local.crc, record.crc) && zeroOr(local.wide.size, record.size) &&
                          zeroOr(local.wide.compressedSize, record.compressedSize);
    if (!same && !deferred) {
        damaged();
    }
}

}  // namespace archivers
