/*
 * Builds the table from DOS drive letters to host directories and reads it back out.
 * fromEnvironment wraps getenv as a lookup and hands it to fromLookup, which asks for one variable
 * per letter and falls back to a default C: and Z: when none is set. Roots stored here pass
 * through normalRoot first, whether they come from set, parseOption or addHomeDrive. The default_
 * flag tells that fallback from a chosen map, and set clears it.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"

namespace dos {

namespace {

[[nodiscard]] int driveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    return -1;
}

// Roots are kept absolute and without a trailing separator, so that matching the working
// directory against them and handing them to child programs mean the same directory.
[[nodiscard]] std::filesystem::path normalRoot(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    if (ec) {
        p = dir;
    }
    // Normalising keeps a trailing separator, which shows as an empty file name: "/srv/dos/" has
    // none, so its parent "/srv/dos" is taken. The root "/" has no relative part and stays as it
    // is.
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) {
        p = p.parent_path();
    }
    return p;
}

[[nodiscard]] std::string homeDirectory(const DriveMap::Lookup& lookup) {
    if (std::optional<std::string> home = lookup("HOME"); home && !home->empty()) {
        return *home;
    }
    // getpwuid_r leaves the strings of pw inside buffer, so pw_dir is copied into the returned
    // string before buffer goes away.
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

// The per-user data directory of the XDG base directory rules; a relative value is ignored.
[[nodiscard]] std::filesystem::path dataHome(const DriveMap::Lookup& lookup,
                                             const std::string& home) {
    if (std::optional<std::string> xdg = lookup("XDG_DATA_HOME"); xdg && xdg->starts_with('/')) {
        return *xdg;
    }
    if (home.empty()) {
        return {};
    }
    return std::filesystem::path(home) / ".local" / "share";
}

}  // namespace

DriveMap DriveMap::fromEnvironment() {
    return fromLookup([](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    });
}

DriveMap DriveMap::fromLookup(const Lookup& lookup) {
    DriveMap map;
    std::string name = "MORAK_DRIVE_X";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        name.back() = letter;
        if (std::optional<std::string> dir = lookup(name); dir && !dir->empty()) {
            map.set(letter, *dir);
        }
    }
    if (map.empty()) {
        const std::string home = homeDirectory(lookup);
        if (std::filesystem::path data = dataHome(lookup, home); !data.empty()) {
            map.set('C', data / "morak" / "drive_c");
        }
        map.set('Z', "/");
        // This has to follow the calls to set, each of which resets the flag to false.
        map.default_ = true;
        if (home.starts_with('/')) {
            map.home_ = home;
        }
    }
    return map;
}

bool DriveMap::parseOption(std::string_view value) {
    // The shortest value accepted is three characters, such as "c=/"; "C=" names no directory and
    // is refused.
    if (value.size() < 3 || value[1] != '=' || driveIndex(value[0]) < 0) {
        return false;
    }
    std::string_view dir = value.substr(2);
    // A NUL inside the name would end the path early once it is passed to the host as a C string.
    if (dir.find('\0') != std::string_view::npos) {
        return false;
    }
    set(value[0], std::filesystem::path(dir));
    return true;
}

std::optional<std::filesystem::path> DriveMap::root(char letter) const {
    int i = driveIndex(letter);
    if (i < 0) {
        return std::nullopt;
    }
    return roots_[i];
}

std::vector<char> DriveMap::letters() const {
    std::vector<char> out;
    for (int i = 0; i < 26; ++i) {
        if (roots_[i]) {
            out.push_back(static_cast<char>('A' + i));
        }
    }
    return out;
}

bool DriveMap::empty() const {
    return letters().empty();
}

std::vector<std::string> DriveMap::environment() const {
    std::vector<std::string> out;
    for (char letter : letters()) {
        out.push_back(std::string("MORAK_DRIVE_") + letter + "=" + root(letter)->string());
    }
    return out;
}

void DriveMap::addHomeDrive() {
    // Writes the slot directly instead of calling set, so adding H: leaves default_ as it was. An
    // H: already mapped wins, and without a known home nothing happens.
    if (!roots_[driveIndex('H')] && !home_.empty()) {
        roots_[driveIndex('H')] = normalRoot(home_);
    }
}

void DriveMap::set(char letter, std::filesystem::path hostDir) {
    int i = driveIndex(letter);
    if (i >= 0) {
        roots_[i] = normalRoot(hostDir);
        default_ = false;
    }
}

}  // namespace dos
