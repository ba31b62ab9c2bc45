/*
 * Turns a broken-down time into the captions of the clock and keeps the chosen format numbers in
 * small text files. A number saved by WriteFormatNumber comes back through ReadFormatNumber and
 * then selects the layout in FormatTime or FormatDate. An unusable file or an unknown number gives
 * nullopt, so the caller can leave its display as it is.
 */
#include "shell/Clock.h"

#include <cmath>
#include <cstdio>

#include "ui/dos/DosError.h"
#include "ui/dos/File.h"
#include "ui/dos/NumberForm.h"

namespace shell {

std::optional<std::string> FormatTime(int format, const std::tm& now) {
    char text[40];
    if (format == 1) {
        // Hours 0 and 12 both leave remainder 0 and must read 12: hour 0 becomes 12 AM, hour 13
        // becomes 1 PM.
        int hour = now.tm_hour % 12 == 0 ? 12 : now.tm_hour % 12;
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour, now.tm_min, now.tm_sec,
                      now.tm_hour < 12 ? "AM" : "PM");
    } else if (format == 2) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    } else {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> FormatDate(int format, const std::tm& now) {
    int day = now.tm_mday, month = now.tm_mon + 1, year = now.tm_year + 1900;
    char text[48];
    if (format == 1) {
        std::snprintf(text, sizeof text, "    %d-%d-%d", day, month, year);
    } else if (format == 2) {
        std::snprintf(text, sizeof text, "    %d-%d-%d", month, day, year);
    } else if (format == 3) {
        std::snprintf(text, sizeof text, "    %d-%d-%d", year, month, day);
    } else {
        return std::nullopt;
    }
    return text;
}

std::optional<int> ReadFormatNumber(const dos::FileSystem& fs, std::string_view fileName) {
    try {
        dos::File file(fs, fileName, dos::File::Mode::input);
        double number = file.readNumber();
        // Only whole numbers from -32767 to 32767 reach the cast below; 1.5 and 40000 both give
        // nullopt.
        if (number != std::floor(number) || std::fabs(number) > 32767) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    } catch (const dos::DosError&) {
        return std::nullopt;
    }
}

void WriteFormatNumber(const dos::FileSystem& fs, std::string_view fileName, int number) {
    fs.atomicReplace(fileName, dos::NumberForm(number) + "\r\n");
}

}  // namespace shell
