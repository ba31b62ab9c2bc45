#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/DateForm.h"
#include "dos/FileSystem.h"

namespace shell {

// The date and time formats of the clock, as datform.idx and casform.idx number them. The date
// form is the catalogue's, which the headers an import makes share.
[[nodiscard]] std::optional<std::string> FormatTime(int format, const std::tm& now);
using catalog::FormatDate;
using catalog::ReadFormatNumber;

// Rewrites a settings file as " N \r\n", replacing it atomically. Throws DosError.
void WriteFormatNumber(const dos::FileSystem& fs, std::string_view fileName, int number);

inline constexpr std::string_view dateSettingsFile = catalog::kDateSettingsFile;
inline constexpr std::string_view timeSettingsFile = "casform.idx";

}  // namespace shell
