#include "catalog/FileNames.h"

#include <algorithm>

namespace catalog {

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return upper;
}

std::string ShownName(std::string_view fileName) {
    const std::size_t first = fileName.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = fileName.find_last_not_of(' ');
    return UpperCase(fileName.substr(first, last - first + 1));
}

bool FitsCatalogue(std::string_view name) {
    return !name.empty() && name.size() <= 12 && std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 127 && c != ',';
    });
}

}  // namespace catalog
