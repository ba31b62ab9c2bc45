/*
 * Writes dates in one of three orders chosen by a number in a settings file. The constructor
 * settles that number once, falling back to year-month-day, and each later conversion relies on it
 * being one FormatDate knows.
 */
#include "catalog/DateForm.h"

#include <cmath>
#include <cstdio>

#include "dos/DosError.h"
#include "dos/File.h"

namespace catalog {

namespace {

constexpr int kYearMonthDay = 3;

}  // namespace

std::optional<std::string> FormatDate(int format, const std::tm& day) {
    // tm counts months from 0 and years from 1900: tm_mon 2 and tm_year 97 give 3 and 1997.
    const int date = day.tm_mday, month = day.tm_mon + 1, year = day.tm_year + 1900;
    char text[48];
    if (format == 1) {
        std::snprintf(text, sizeof text, "    %d-%d-%d", date, month, year);
    } else if (format == 2) {
        std::snprintf(text, sizeof text, "    %d-%d-%d", month, date, year);
    } else if (format == kYearMonthDay) {
        std::snprintf(text, sizeof text, "    %d-%d-%d", year, month, date);
    } else {
        return std::nullopt;
    }
    return text;
}

std::optional<int> ReadFormatNumber(const dos::FileSystem& fs, std::string_view fileName) {
    try {
        dos::File file(fs, fileName, dos::File::Mode::input);
        double number = file.readNumber();
        // Checked before the cast, which is undefined for a double outside int; a NaN fails the
        // first comparison.
        if (number != std::floor(number) || std::fabs(number) > 32767) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    } catch (const dos::DosError&) {
        return std::nullopt;
    }
}

DateForm::DateForm(const dos::FileSystem& fs) : format_(kYearMonthDay) {
    std::tm any{};
    // The zeroed day is only a probe: what counts is whether FormatDate accepts the number.
    if (const std::optional<int> format = ReadFormatNumber(fs, kDateSettingsFile);
        format && FormatDate(*format, any)) {
        format_ = *format;
    }
}

std::string DateForm::of(std::time_t when) const {
    std::tm day{};
    ::localtime_r(&when, &day);
    const std::string text = FormatDate(format_, day).value_or("");
    // Needs a non-blank character: on an empty text the search gives npos and substr throws.
    return text.substr(text.find_first_not_of(' '));
}

}  // namespace catalog
