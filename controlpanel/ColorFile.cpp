#include "controlpanel/ColorFile.h"

#include <cmath>
#include <limits>
#include <string>

#include "ui/dos/DosError.h"
#include "ui/dos/NumberForm.h"

namespace controlpanel {

SettingsReader::SettingsReader(const dos::FileSystem& fs, std::string_view fileName)
    : file_(fs, fileName, dos::File::Mode::input) {}

std::int16_t SettingsReader::next() {
    const double value = std::nearbyint(file_.readNumber());
    if (!(value >= std::numeric_limits<std::int16_t>::min() &&
          value <= std::numeric_limits<std::int16_t>::max())) {
        throw dos::DosError(dos::ErrorCode::Overflow);
    }
    return static_cast<std::int16_t>(value);
}

void WriteColorFile(const dos::FileSystem& fs, const Settings& settings, int wallpaper) {
    std::string text;
    for (std::int16_t value : settings) {
        text += dos::NumberForm(value) + "\r\n";
    }
    text += dos::NumberForm(wallpaper) + "\r\n";
    fs.atomicReplace(colorFileName, text);
}

}  // namespace controlpanel
