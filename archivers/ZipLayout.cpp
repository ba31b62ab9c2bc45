#include "archivers/ZipLayout.h"

#include <string.h>

#include <algorithm>

#include "dos/DosError.h"

namespace archivers {

namespace {

[[noreturn]] void damaged() {
    throw dos::DosError(dos::ErrorCode::DiskMediaError);
}

[[nodiscard]] std::string_view text(Bytes bytes, std::uint64_t at, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes.data() + at), size};
}

// The extra field's blocks must tile it, whatever padding ends it being zeros. Returns the
// ZIP64 block's data, if there is one.
[[nodiscard]] std::optional<Bytes> zip64Block(Bytes extra) {
    std::optional<Bytes> found;
    ExtraBlocks blocks(extra);
    while (const auto block = blocks.next()) {
        if (!block->whole) {
            damaged();
        }
        if (block->id == zip64BlockId && !found) {
            found = block->data;
        }
    }
    const Bytes padding = blocks.rest();
    if (std::any_of(padding.begin(), padding.end(), [](unsigned char b) { return b != 0; })) {
        damaged();
    }
    return found;
}

// The fields the header marks as held in its ZIP64 block, read from it.
void widen(Bytes extra, Zip64Fields fields, WideFields& wide) {
    if (fields.count() == 0) {
        return;
    }
    const auto block = zip64Block(extra);
    if (!block || !readZip64(*block, fields, wide)) {
        damaged();
    }
}

[[nodiscard]] std::optional<DirectoryEnd> zip64End(Bytes archive, std::size_t endAt) {
    if (endAt < Zip64Locator::fixedSize) {
        return std::nullopt;
    }
    const std::size_t locatorAt = endAt - Zip64Locator::fixedSize;
    const auto locator = readRecord<Zip64Locator>(archive, locatorAt);
    if (!locator) {
        return std::nullopt;
    }
    if (locator->endRecordDisk != 0 || locator->disks > 1 ||
        locatorAt < Zip64EndRecord::fixedSize) {
        damaged();
    }
    // A prefix moves the record from where the locator places it: it then lies straight before
    // the locator, where Python's zipfile always looks.
    std::uint64_t recordAt = locator->endRecordAt;
    std::optional<Zip64EndRecord> record;
    if (recordAt <= locatorAt - Zip64EndRecord::fixedSize) {
        record = readRecord<Zip64EndRecord>(archive, recordAt);
    }
    if (!record) {
        recordAt = locatorAt - Zip64EndRecord::fixedSize;
        record = readRecord<Zip64EndRecord>(archive, recordAt);
    }
    if (!record) {
        damaged();
    }
    DirectoryEnd end;
    end.entries = record->entries;
    end.size = record->directorySize;
    end.offset = record->directoryOffset;
    if (record->disk != 0 || record->directoryDisk != 0 || record->entriesOnDisk != end.entries ||
        end.offset > recordAt || end.size > recordAt - end.offset) {
        damaged();
    }
    end.recordsAt = recordAt;
    return end;
}

// The end record at at, if it is one that makes sense.
[[nodiscard]] std::optional<DirectoryEnd> endAt(Bytes archive, std::size_t at) {
    const auto record = fieldsAt<EndRecord>(archive, at);
    DirectoryEnd end;
    end.entries = record.entries;
    end.size = record.directorySize;
    end.offset = record.directoryOffset;
    // A comment cut short by the end of the file is the comment there is, as unzip reads it.
    const std::size_t room = archive.size() - at - EndRecord::fixedSize;
    const auto commentSize =
        static_cast<std::uint16_t>(std::min<std::size_t>(record.commentSize, room));
    const bool wide = record.disk == countInZip64 || record.directoryDisk == countInZip64 ||
                      record.entries == countInZip64 || record.directorySize == inZip64 ||
                      record.directoryOffset == inZip64;
    const std::size_t endsAt = at + EndRecord::fixedSize + commentSize;
    if (wide) {
        if (auto large = zip64End(archive, at)) {
            large->endsAt = endsAt;
            large->commentSize = commentSize;
            large->commentCut = record.commentSize > room;
            return large;
        }
    }
    if (record.disk != 0 || record.directoryDisk != 0 || record.entriesOnDisk != end.entries ||
        end.offset > at || end.size > at - end.offset) {
        return std::nullopt;
    }
    end.recordsAt = at;
    end.endsAt = endsAt;
    end.commentSize = commentSize;
    end.commentCut = record.commentSize > room;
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
        signatureAt(archive, end.offset + (end.recordsAt - expected)) == CentralRecord::signature) {
        end.prefix = end.recordsAt - expected;
        end.offset += end.prefix;
        return true;
    }
    return signatureAt(archive, end.offset) == CentralRecord::signature;
}

// Whether a ZIP record begins at: a member's local header, a central record, or end records.
[[nodiscard]] bool recordBeginsAt(Bytes archive, std::uint64_t at) {
    const std::uint32_t signature = signatureAt(archive, at);
    return signature == LocalHeader::signature || signature == CentralRecord::signature ||
           signature == EndRecord::signature || signature == Zip64EndRecord::signature;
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
        if (signatureAt(archive, at) == EndRecord::signature && found(at)) {
            return true;
        }
        size = at - first;
    }
    return false;
}

// The first place an end record of the bytes before last + 1 may begin, its comment as long
// as comments are.
[[nodiscard]] std::size_t firstEndBefore(std::size_t last) {
    return last > EndRecord::longestComment ? last - EndRecord::longestComment : 0;
}

}  // namespace

DirectoryEnd findDirectoryEnd(Bytes archive) {
    if (archive.empty()) {
        return {};
    }
    if (archive.size() < EndRecord::fixedSize) {
        damaged();
    }
    // Backwards from the last place an end record fits: a comment may hold the signature too,
    // so the first candidate whose directory starts where it says wins.
    const std::size_t last = archive.size() - EndRecord::fixedSize;
    std::optional<DirectoryEnd> found;
    (void)lastEndSignature(archive, firstEndBefore(last), last, [&](std::size_t at) {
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
    while (const auto record = readRecord<CentralRecord>(archive, next)) {
        next += record->length();
    }
    if (next != at) {
        if (const auto record = readRecord<Zip64EndRecord>(archive, next)) {
            if (record->recordSize > archive.size() - next - Zip64EndRecord::uncounted) {
                return 0;
            }
            next += record->length();
            if (signatureAt(archive, next) != Zip64Locator::signature) {
                return 0;
            }
            next += Zip64Locator::fixedSize;
        }
    }
    const auto end = readRecord<EndRecord>(archive, next);
    if (!end) {
        return 0;
    }
    next += end->length();
    return next <= archive.size() ? static_cast<std::size_t>(next - at) : 0;
}

bool endRecordEndsAt(Bytes archive, std::uint64_t at) {
    if (at < EndRecord::fixedSize || at > archive.size()) {
        return false;
    }
    const auto last = static_cast<std::size_t>(at - EndRecord::fixedSize);
    return lastEndSignature(archive, firstEndBefore(last), last, [&](std::size_t candidate) {
        return candidate + fieldsAt<EndRecord>(archive, candidate).length() == at;
    });
}

CentralDirectory::CentralDirectory(Bytes archive, const DirectoryEnd& end)
    : archive_(archive), end_(end) {
    // next() takes the directory as a subspan, which is valid only within the archive.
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
    const auto central = readRecord<CentralRecord>(directory, at);
    if (!central || !fits(directory, at, central->length()) ||
        (central->diskStart != 0 && central->diskStart != countInZip64)) {
        damaged();
    }
    MemberRecord record;
    record.madeBy = central->madeBy;
    copyHeaderFields(record, *central);
    record.externalAttributes = central->externalAttributes;
    record.name = text(directory, at + CentralRecord::fixedSize, central->nameSize);
    record.extra =
        directory.subspan(at + CentralRecord::fixedSize + central->nameSize, central->extraSize);
    record.central = directory.subspan(at, central->length());
    WideFields wide{central->size, central->compressedSize, central->localOffset};
    widen(record.extra, zip64FieldsOf(*central), wide);
    record.size = wide.size;
    record.compressedSize = wide.compressedSize;
    if (wide.localOffset > UINT64_MAX - end_.prefix) {
        damaged();
    }
    record.localOffset = wide.localOffset + end_.prefix;
    if (record.localOffset > end_.offset ||
        end_.offset - record.localOffset < LocalHeader::fixedSize) {
        damaged();
    }
    return record;
}

namespace {

struct LocalFields {
    LocalHeader header;
    std::string_view name;
    Bytes extra;
    std::uint64_t dataAt;
};

// header: the archive's bytes from the record's local offset on, at least the whole header.
[[nodiscard]] LocalFields localHeader(Bytes header, const DirectoryEnd& end,
                                      const MemberRecord& record) {
    const auto fixed = readRecord<LocalHeader>(header, 0);
    if (!fixed) {
        damaged();
    }
    LocalFields local{*fixed, {}, {}, record.localOffset + fixed->length()};
    if (header.size() < fixed->length() || local.dataAt > end.offset) {
        damaged();
    }
    local.name = text(header, LocalHeader::fixedSize, fixed->nameSize);
    local.extra = header.subspan(LocalHeader::fixedSize + fixed->nameSize, fixed->extraSize);
    return local;
}

// The sizes the local header gives, at full width.
[[nodiscard]] WideFields localSizes(const LocalFields& local) {
    WideFields wide{local.header.size, local.header.compressedSize, 0};
    widen(local.extra, zip64FieldsOf(local.header), wide);
    return wide;
}

// The sizes the local header gives, where it gives them: not when a data descriptor holds
// them, and from its ZIP64 block where it needs one.
[[nodiscard]] std::optional<WideFields> givenSizes(const LocalFields& local) {
    if ((local.header.flags & descriptorFlag) != 0) {
        return std::nullopt;
    }
    try {
        return localSizes(local);
    } catch (const dos::DosError&) {
        return std::nullopt;  // no sizes to go by: the record's hold
    }
}

}  // namespace

std::size_t localHeaderSize(Bytes start) {
    if (start.size() < LocalHeader::fixedSize) {
        damaged();
    }
    return fieldsAt<LocalHeader>(start, 0).length();
}

std::size_t descriptorSize(Bytes after, const MemberRecord& record) {
    return record.hasDescriptor() ? dataDescriptorSize(after, record.compressedSize, record.size)
                                  : 0;
}

MemberPlace placeMember(Bytes header, const DirectoryEnd& end, const MemberRecord& record) {
    const LocalFields local = localHeader(header, end, record);
    MemberPlace place;
    place.record = record;
    if (const auto sizes = givenSizes(local);
        sizes && local.header.crc == record.crc && sizes->compressedSize <= record.compressedSize &&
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

void checkLocalHeader(Bytes header, const DirectoryEnd& end, const MemberRecord& record) {
    const LocalFields local = localHeader(header, end, record);
    const LocalHeader& fixed = local.header;
    if (record.compressedSize > end.offset - local.dataAt ||
        fixed.versionNeeded > record.versionNeeded || fixed.method != record.method ||
        fixed.dosTime != record.dosTime || fixed.dosDate != record.dosDate ||
        local.name != record.name) {
        damaged();
    }
    const WideFields sizes = localSizes(local);
    const bool same = fixed.crc == record.crc && sizes.size == record.size &&
                      sizes.compressedSize == record.compressedSize;
    // With a data descriptor the local header may hold zeros where the record has values;
    // zip -fd writes the size but neither the CRC nor the compressed size.
    const auto zeroOr = [](std::uint64_t local, std::uint64_t central) {
        return local == 0 || local == central;
    };
    const bool deferred = (fixed.flags & descriptorFlag) != 0 && zeroOr(fixed.crc, record.crc) &&
                          zeroOr(sizes.size, record.size) &&
                          zeroOr(sizes.compressedSize, record.compressedSize);
    if (!same && !deferred) {
        damaged();
    }
}

}  // namespace archivers
