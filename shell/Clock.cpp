/*
 * Renders a time in one of two numbered forms, and stores a form's number in a settings file.
 */
#include "shell/Clock.h"

#include <cstdio>

#include "dos/NumberForm.h"

namespace shell {

std::optional<std::string> FormatTime(int format, const std::tm& now) {
    char text[40];
    if (format == 1) {
        // Hours 0 and 12 both show as 12 and hour 13 as 1, so 00:05:09 reads 12:05:09 AM.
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

void WriteFormatNumber(const dos::FileSystem& fs, std::string_view fileName, int number) {
    fs.atomicReplace(fileName, dos::NumberForm(number) + "\r\n");
}

}  // namespace shell
