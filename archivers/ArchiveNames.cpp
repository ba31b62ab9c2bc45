#include "archivers/ArchiveNames.h"

#include <algorithm>

namespace archivers {

namespace {

[[nodiscard]] bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

[[nodiscard]] bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

[[nodiscard]] char foldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string withDefaultExtension(std::string_view archive) {
    // The last component starts after the last separator or a drive's colon.
    const auto start = archive.find_last_of("/\\:");
    const auto last = start == std::string_view::npos ? archive : archive.substr(start + 1);
    std::string name(archive);
    if (last.find('.') == std::string_view::npos && !last.empty()) {
        name += ".ZIP";
    }
    return name;
}

std::string_view bareName(std::string_view member) {
    const auto separator = std::find_if(member.rbegin(), member.rend(), isSeparator);
    return member.substr(static_cast<std::size_t>(member.rend() - separator));
}

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        return isControl(static_cast<unsigned char>(c)) || isSeparator(c);
    });
}

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return foldCase(x) == foldCase(y); });
}

std::string escaped(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0x0f];
        }
    }
    return shown;
}

}  // namespace archivers
