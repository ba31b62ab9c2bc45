/*
 * Gives the lists their common way of spelling DOS paths, matching names and ordering entries. The
 * functions hold no state, and they fold or collate names themselves, so callers need not prepare
 * the case. Only keepsHostBytes asks the host about an entry, and only for names that may need it.
 */
#include "ui/dosforms/DosListing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "codepage/CodePage852.h"
#include "codepage/Collation.h"
#include "dos/DosError.h"
#include "dos/HostName.h"

namespace ui {

namespace {

// Expects both texts already folded. For "AXBC" against "A*C" the star first takes nothing; X and
// then B fail against C, each failure moves starAt on by one, and then C matches.
[[nodiscard]] bool matchesFolded(std::string_view name, std::string_view pattern) {
    // The last '*' seen and where the name stood then: a mismatch after it lets the star take
    // one more character.
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, starAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starAt = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++starAt;
        } else {
            return false;
        }
    }
    // Stars left over may stand for nothing; any other rest, a '?' too, needs a character that is
    // no longer there.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

char driveLetterOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') {
        return 0;
    }
    const char letter = path[0];
    if (letter >= 'a' && letter <= 'z') {
        return static_cast<char>(letter - 'a' + 'A');
    }
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::vector<std::string> pathAndParents(std::string_view path) {
    std::vector<std::string> chain;
    const std::size_t root = path.find('\\');
    if (root == std::string_view::npos) {
        chain.emplace_back(path);
        return chain;
    }
    chain.emplace_back(path.substr(0, root + 1));
    for (std::size_t at = path.find('\\', root + 1); at != std::string_view::npos;
         at = path.find('\\', at + 1)) {
        chain.emplace_back(path.substr(0, at));
    }
    // For "C:\A\" the loop has already added "C:\A"; adding the whole text as well would list that
    // directory twice.
    if (path.size() > root + 1 && path.back() != '\\') {
        chain.emplace_back(path);
    }
    return chain;
}

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    return path + std::string(name);
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    std::string folded = dos::foldedName(name);
    const std::string foldedPattern = dos::foldedName(pattern);
    // "README" is compared as "README.", so that the dot in "*.*" has something to match.
    if (foldedPattern.ends_with(".*") && folded.find('.') == std::string::npos) {
        folded += '.';
    }
    return matchesFolded(folded, foldedPattern);
}

void sortAsDosLists(std::vector<dos::DirEntry>& entries) {
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const dos::DirEntry& a, const dos::DirEntry& b) { return collate(a.name, b.name) < 0; });
}

bool keepsHostBytes(const dos::FileSystem& fs, std::string_view dir, std::string_view name) {
    if (!cp852::mayKeepHostBytes(name)) {
        return false;
    }
    try {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as there; an error other
        // than a missing entry counts as there too.
        return std::filesystem::symlink_status(fs.toHost(dir) / std::string(name), ec).type() !=
               std::filesystem::file_type::not_found;
    } catch (const dos::DosError&) {
        return false;
    }
}

}  // namespace ui
