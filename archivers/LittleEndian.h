/*
 * Turns unsigned integers into little-endian bytes and back, whatever the byte order of the
 * machine. The reader walks a span it does not own, and each read moves its offset past the number
 * just taken, so calls must follow the order of the fields. The writer collects its output in a
 * string of its own; its appending calls return the writer so that fields can be chained, and take
 * ends the sequence by moving the string out.
 */
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace archivers {

// An archive's bytes as they lie in the file.
using Bytes = std::span<const unsigned char>;

// Numbers read one after another, least significant byte first, from bytes the caller has
// checked hold them.
class LittleEndianReader {
public:
    // construction
    LittleEndianReader(Bytes bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    // operations
    template <std::unsigned_integral Number>
    [[nodiscard]] Number read() {
        Number value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // The number may start at any address, aligned for its type or not, which memcpy
            // allows.
            std::memcpy(&value, bytes_.data() + at_, sizeof value);  // one load, not a loop
        } else {
            for (std::size_t i = 0; i < sizeof value; ++i) {
                // Widened before the shift, so that a 64-bit number can take its last byte at
                // shift 56. The bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
                value |= static_cast<Number>(static_cast<Number>(bytes_[at_ + i]) << (8 * i));
            }
        }
        at_ += sizeof value;
        return value;
    }
    template <std::unsigned_integral Number>
    void read(Number& value) {
        value = read<Number>();
    }
    [[nodiscard]] std::uint16_t u16() { return read<std::uint16_t>(); }
    [[nodiscard]] std::uint32_t u32() { return read<std::uint32_t>(); }
    [[nodiscard]] std::uint64_t u64() { return read<std::uint64_t>(); }

private:
    Bytes bytes_;
    std::size_t at_;
};

// Numbers and bytes appended one after another, numbers least significant byte first.
class LittleEndianWriter {
public:
    // queries
    [[nodiscard]] std::size_t size() const { return out_.size(); }
    // A view into the writer's own string: a later append or take can leave it dangling.
    [[nodiscard]] Bytes written() const {
        return {reinterpret_cast<const unsigned char*>(out_.data()), out_.size()};
    }

    // operations
    template <std::unsigned_integral Number>
    LittleEndianWriter& write(Number value) {
        char bytes[sizeof value];
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(bytes, &value, sizeof value);
        } else {
            for (std::size_t i = 0; i < sizeof value; ++i) {
                bytes[i] = static_cast<char>(value >> (8 * i) & 0xff);
            }
        }
        // The length is passed, so zero bytes inside a number are kept.
        out_.append(bytes, sizeof value);
        return *this;
    }
    LittleEndianWriter& u16(std::uint16_t value) { return write(value); }
    LittleEndianWriter& u32(std::uint32_t value) { return write(value); }
    LittleEndianWriter& u64(std::uint64_t value) { return write(value); }
    LittleEndianWriter& bytes(std::string_view bytes) {
        out_ += bytes;
        return *this;
    }
    LittleEndianWriter& bytes(Bytes bytes) {
        out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return *this;
    }
    [[nodiscard]] std::string take() { return std::move(out_); }

private:
    std::string out_;
};

}  // namespace archivers
