/*
 * Filters PATH by looking into its directories and dropping those with an entry named like an
 * archiver. The rest keep their order, and KeepArchiversOffThePath() stores the result in the
 * environment, where programs started later inherit it.
 */
#include "tests/support/HostPath.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace support {

namespace {

constexpr std::array<std::string_view, 3> kArchivers{"pkzip", "pkunzip", "ukaz"};
constexpr std::array<std::string_view, 3> kExtensions{"", ".com", ".exe"};

[[nodiscard]] std::string lowerCase(std::string name) {
    // tolower() is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

[[nodiscard]] bool isArchiverName(const std::string& name) {
    const std::string lower = lowerCase(name);
    for (std::string_view archiver : kArchivers) {
        for (std::string_view extension : kExtensions) {
            if (lower == std::string(archiver) + std::string(extension)) {
                return true;
            }
        }
    }
    return false;
}

[[nodiscard]] bool holdsAnArchiver(const std::string& dir) {
    std::error_code ec;
    // A directory that cannot be opened gives an empty walk and so stays on the path.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (isArchiverName(entry.path().filename().string())) {
            return true;
        }
    }
    return false;
}

[[nodiscard]] std::string withoutArchivers(std::string_view path) {
    std::string kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        // find() gives npos for the last entry, which min() turns into the end. With an archiver
        // in /a, "/a::/b" splits into /a, nothing and /b, and only "/b" is left.
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string dir(path.substr(start, end - start));
        if (!dir.empty() && !holdsAnArchiver(dir)) {
            kept += (kept.empty() ? "" : ":") + dir;
        }
        start = end + 1;
    }
    return kept;
}

}  // namespace

std::string PathWithoutArchivers() {
    const char* path = ::getenv("PATH");
    return withoutArchivers(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
}

void KeepArchiversOffThePath() {
    ::setenv("PATH", PathWithoutArchivers().c_str(), 1);
}

}  // namespace support
