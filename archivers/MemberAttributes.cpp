/*
 * Derives an extracted file's time and mode from its member's record. Times are tried from the
 * most exact source to the least, the packed DOS fields last; the mode starts from a fixed plain
 * one and can only gain executable bits.
 */
#include "archivers/MemberAttributes.h"

#include <sys/stat.h>

#include <cstdint>

namespace archivers {

namespace {

[[nodiscard]] std::optional<std::time_t> extendedTime(Bytes extra) {
    const auto when = extendedModificationTime(extra);
    return when ? std::optional<std::time_t>(*when) : std::nullopt;
}

[[nodiscard]] std::optional<std::time_t> dosTime(std::uint16_t time, std::uint16_t date) {
    std::tm fields{};
    // Years count from 1980 and tm_year from 1900: date 0x5921 holds 44, 9 and 1, which is 1
    // September 2024.
    fields.tm_year = (date >> 9) + 80;
    fields.tm_mon = ((date >> 5) & 0x0f) - 1;
    fields.tm_mday = date & 0x1f;
    fields.tm_hour = time >> 11;
    fields.tm_min = (time >> 5) & 0x3f;
    fields.tm_sec = (time & 0x1f) * 2;
    fields.tm_isdst = -1;  // as the local time of that day has it
    // Checked first, because mktime would carry such values over into another date instead of
    // failing.
    if (fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_mday == 0 || fields.tm_hour > 23 ||
        fields.tm_min > 59 || fields.tm_sec > 59) {
        return std::nullopt;
    }
    const std::time_t when = std::mktime(&fields);
    // DOS years start at 1980, so -1 can only mean failure here.
    return when == -1 ? std::nullopt : std::optional(when);
}

}  // namespace

std::optional<std::time_t> modificationTime(const MemberRecord& record, Bytes localExtra) {
    if (const auto local = extendedTime(localExtra)) {
        return local;
    }
    if (const auto central = extendedTime(record.extra)) {
        return central;
    }
    return dosTime(record.dosTime, record.dosDate);
}

mode_t extractedMode(const MemberRecord& record) {
    constexpr mode_t plain = 0644;
    const mode_t unixMode = unixModeOf(record.externalAttributes);
    if (hostOf(record.madeBy) != unixHost || unixMode == 0) {
        return plain;
    }
    // A link or a device is written as the plain file of its bytes, never made executable.
    const mode_t type = unixMode & S_IFMT;
    // A mode without type bits counts as a regular file.
    if (type != 0 && type != S_IFREG) {
        return plain;
    }
    // 0100755 gives 0755, and 0100600 gives 0644.
    return plain | (unixMode & 0111);
}

}  // namespace archivers
