#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "ui/dos/FileSystem.h"

namespace shell {

// The date and time formats of the clock, as datform.idx and casform.idx number them.
[[nodiscard]] std::optional<std::string> FormatTime(int format, const std::tm& now);
[[nodiscard]] std::optional<std::string> FormatDate(int format, const std::tm& now);

// The format number a settings file holds (its first number field), or nothing when the file
// is missing, empty, unreadable or holds no whole number.
[[nodiscard]] std::optional<int> ReadFormatNumber(const dos::FileSystem& fs,
                                                  std::string_view fileName);

// Rewrites a settings file as " N \r\n", replacing it atomically. Throws DosError.
void WriteFormatNumber(const dos::FileSystem& fs, std::string_view fileName, int number);

inline constexpr std::string_view dateSettingsFile = "datform.idx";
inline constexpr std::string_view timeSettingsFile = "casform.idx";

}  // namespace shell
