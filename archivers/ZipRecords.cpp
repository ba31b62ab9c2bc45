/*
 * Measures, reads and writes the variable parts around ZIP records: data descriptors, extra field
 * blocks and the ZIP64 values among them. ExtraBlocks walks an extra field, extraBlock searches it
 * by id, and extendedModificationTime decodes what that search returns. readZip64 and writeZip64
 * share one field order, so a block written for a set of fields reads back with the same set.
 */
#include "archivers/ZipRecords.h"

namespace archivers {

namespace {

// Each record's fields fill its fixed part exactly, after the signature.
template <class Record>
constexpr std::size_t laidOutSize() {
    std::size_t size = 4;
    Record record{};
    Record::layOut(record, [&](const auto&... field) { size += (sizeof field + ...); });
    return size;
}
// readRecord checks only for fixedSize bytes before reading each field, so a layout that outgrew
// it would read past them; a mismatch stops the build.
static_assert(laidOutSize<LocalHeader>() == LocalHeader::fixedSize);
static_assert(laidOutSize<CentralRecord>() == CentralRecord::fixedSize);
static_assert(laidOutSize<Zip64EndRecord>() == Zip64EndRecord::fixedSize);
static_assert(laidOutSize<Zip64Locator>() == Zip64Locator::fixedSize);
static_assert(laidOutSize<EndRecord>() == EndRecord::fixedSize);

}  // namespace

std::size_t dataDescriptorSize(Bytes after, std::uint64_t compressedSize, std::uint64_t size) {
    const std::size_t signature = signatureAt(after, 0) == DataDescriptor::signature ? 4 : 0;
    // The CRC, then the sizes.
    const std::size_t sizesAt = signature + 4;
    // Without a match on both 4-byte sizes the 8-byte form is assumed, so the result can exceed
    // what after holds.
    bool narrow = compressedSize < inZip64 && size < inZip64 && fits(after, sizesAt, 8);
    if (narrow) {
        LittleEndianReader sizes(after, sizesAt);
        narrow = sizes.u32() == compressedSize && sizes.u32() == size;
    }
    return sizesAt + (narrow ? 8 : 16);
}

std::optional<ExtraBlock> ExtraBlocks::next() {
    if (at_ > extra_.size() || extra_.size() - at_ < 4) {
        return std::nullopt;
    }
    LittleEndianReader reader(extra_, at_);
    ExtraBlock block;
    block.id = reader.u16();
    const std::size_t size = reader.u16();
    const std::size_t room = extra_.size() - at_ - 4;
    block.whole = size <= room;
    block.data = extra_.subspan(at_ + 4, std::min(size, room));
    block.bytes = extra_.subspan(at_, 4 + block.data.size());
    // Advances by the claimed size, not the clamped one: in a 10-byte field, a first block
    // claiming 20 yields 6 data bytes and moves at_ to 24, which ends the walk.
    at_ += 4 + size;
    return block;
}

std::optional<Bytes> extraBlock(Bytes extra, std::uint16_t id) {
    ExtraBlocks blocks(extra);
    while (const auto block = blocks.next()) {
        if (!block->whole) {
            return std::nullopt;
        }
        if (block->id == id) {
            return block->data;
        }
    }
    return std::nullopt;
}

bool readZip64(Bytes block, Zip64Fields fields, WideFields& wide) {
    // Checked before any read, so wide is untouched on failure; fields not held keep the caller's
    // values.
    if (block.size() < 8 * fields.count()) {
        return false;
    }
    LittleEndianReader reader(block, 0);
    for (const auto& [held, field] : {std::pair{fields.size, &wide.size},
                                      std::pair{fields.compressedSize, &wide.compressedSize},
                                      std::pair{fields.localOffset, &wide.localOffset}}) {
        if (held) {
            reader.read(*field);
        }
    }
    return true;
}

void writeZip64(LittleEndianWriter& out, Zip64Fields fields, const WideFields& wide) {
    if (fields.count() == 0) {
        return;
    }
    // The stored size leaves out the id and itself: two fields give 20 - 4 = 16.
    out.u16(zip64BlockId).u16(static_cast<std::uint16_t>(zip64BlockSize(fields.count()) - 4));
    for (const auto& [held, value] :
         {std::pair{fields.size, wide.size}, std::pair{fields.compressedSize, wide.compressedSize},
          std::pair{fields.localOffset, wide.localOffset}}) {
        if (held) {
            out.u64(value);
        }
    }
}

std::optional<std::int32_t> extendedModificationTime(Bytes extra) {
    const auto block = extraBlock(extra, extendedTimestampId);
    // Five bytes are the flags and a 4-byte time.
    if (!block || block->size() < 5 || ((*block)[0] & 1) == 0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(LittleEndianReader(*block, 1).u32());
}

}  // namespace archivers
