#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "dos/FileSystem.h"

namespace catalog {

// The catalogue's date form: the format number datform.idx holds, as the clock shows the date.
inline constexpr std::string_view kDateSettingsFile = "datform.idx";

// The date in a format of datform.idx as the clock shows it: four blanks, then 1 day-month-year,
// 2 month-day-year, 3 year-month-day, without leading zeros; nothing for another number.
[[nodiscard]] std::optional<std::string> FormatDate(int format, const std::tm& day);

// The format number a settings file holds (its first number field), or nothing when the file
// is missing, empty, unreadable or holds no whole number.
[[nodiscard]] std::optional<int> ReadFormatNumber(const dos::FileSystem& fs,
                                                  std::string_view fileName);

// How a header's date field writes a day, as the catalogue's date form has it: the clock's text
// without its blanks ("7-3-1997"), in the format datform.idx holds, or year-month-day where it
// holds none the clock shows.
class DateForm {
public:
    explicit DateForm(const dos::FileSystem& fs);

    // The local day of a moment, in this form.
    [[nodiscard]] std::string of(std::time_t when) const;

private:
    int format_;
};

}  // namespace catalog
