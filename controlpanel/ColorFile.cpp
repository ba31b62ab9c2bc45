#include "controlpanel/ColorFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <string>

#include "dos/DosError.h"
#include "dos/NumberForm.h"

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

namespace {

// The replacement goes through a new file and a rename, which a read-only color.ini would not
// stop: it is refused as opening it for writing would be. Read-only is what the user may not
// write, or what nobody may (mode 444), which stops every writer as DOS's attribute does.
void requireWritable(const dos::FileSystem& fs) {
    const std::string host = fs.toHost(colorFileName).string();
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return;  // a new file, or one that is no file: the replacement itself says what fails
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        throw dos::DosError(dos::ErrorCode::PermissionDenied);
    }
    if (::access(host.c_str(), W_OK) != 0) {
        dos::throwErrno(errno);
    }
}

}  // namespace

void WriteColorFile(const dos::FileSystem& fs, const Settings& settings, int wallpaper) {
    requireWritable(fs);
    std::string text;
    for (std::int16_t value : settings) {
        text += dos::NumberForm(value) + "\r\n";
    }
    text += dos::NumberForm(wallpaper) + "\r\n";
    fs.atomicReplace(colorFileName, text);
}

}  // namespace controlpanel
