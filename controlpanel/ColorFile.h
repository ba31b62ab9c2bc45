#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dos/File.h"
#include "dos/FileSystem.h"
#include "ui/forms/ScreenSettings.h"

namespace controlpanel {

// The saved look and the factory look, in the current directory.
inline constexpr std::string_view colorFileName = "color.ini";
inline constexpr std::string_view factoryColorFileName = "colordef.ini";

using Settings = std::array<std::int16_t, ui::ScreenSettings::count>;

// The numbers of a settings file one at a time, as the panel sets each setting the moment it is
// read: separated by blanks, commas or line ends. Opening throws as a file opens ("File not
// found", ...).
class SettingsReader {
public:
    SettingsReader(const dos::FileSystem& fs, std::string_view fileName);

    // The next number, rounded to a whole one: "Input past end of file" when none is left,
    // "Overflow" for one beyond the range of a setting.
    [[nodiscard]] std::int16_t next();

private:
    dos::File file_;
};

// color.ini as OK writes it: settings 0 to 17 and the wallpaper's list index, one number a line
// in number form with CR LF (" 176 \r\n", "-1 \r\n"). Replaced atomically: a reader finds the
// old settings or the new, never half of them. A read-only color.ini is kept: "Permission
// denied".
void WriteColorFile(const dos::FileSystem& fs, const Settings& settings, int wallpaper);

}  // namespace controlpanel
