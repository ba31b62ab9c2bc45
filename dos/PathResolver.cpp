/*
 * Turns DOS path text into a host path in stages. The text is split into a drive, flags and names;
 * the names are applied to a base list of steps; the steps are then walked through the host's
 * directories. "." and ".." are settled on the list before the host is asked, so a directory
 * entered and left again by ".." need not exist. The walk tries each step's host spelling first
 * and searches without regard to case only when that is missing.
 */
#include "dos/PathResolver.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/DirectoryCache.h"
#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/HostName.h"

namespace dos {

namespace {

[[nodiscard]] bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

void checkName(std::string_view name) {
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            throw DosError(ErrorCode::BadFileName);
        }
    }
}

enum class Kind { missing, directory, other };

// What stands at a host path; throws for anything but "it is not there".
[[nodiscard]] Kind kindAt(const std::filesystem::path& p) {
    struct stat st {};
    // stat follows links: a link to a directory counts as a directory, and one that leads nowhere
    // as missing.
    if (::stat(p.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode) ? Kind::directory : Kind::other;
    }
    if (errno == ENOENT) {
        return Kind::missing;
    }
    if (errno == ENOTDIR) {
        throw DosError(ErrorCode::PathNotFound);
    }
    throwErrno(errno);
}

}  // namespace

DosPath parseDosPath(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos) {
        throw DosError(ErrorCode::BadFileName);
    }
    DosPath path;
    if (text.size() >= 2 && text[1] == ':') {
        char letter = text[0];
        if (letter >= 'a' && letter <= 'z') {
            letter = static_cast<char>(letter - 'a' + 'A');
        }
        if (letter < 'A' || letter > 'Z') {
            throw DosError(ErrorCode::BadFileName);
        }
        path.drive = letter;
        text.remove_prefix(2);
    }
    path.fromRoot = !text.empty() && isSeparator(text.front());
    // start may equal the size, which gives one last empty span, and then passes it, which ends
    // the loop. "\MORAK\\HRY.DAT" gives empty spans at the front and between the doubled
    // separators, and the names MORAK and HRY.DAT.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) {
            ++end;
        }
        if (end > start) {
            std::string_view name = text.substr(start, end - start);
            checkName(name);
            path.names.emplace_back(name);
        }
        start = end + 1;
    }
    // "\" alone has no names, so it sets fromRoot but not this. The test for names also keeps
    // back() off an empty text, as "C:" leaves once its drive is removed.
    path.endsWithSeparator = !path.names.empty() && isSeparator(text.back());
    return path;
}

std::vector<PathStep> stepsFrom(std::vector<PathStep> base, const DosPath& path) {
    base.reserve(base.size() + path.names.size());
    for (const std::string& name : path.names) {
        if (name == ".") {
            continue;
        }
        // Takes back the step before it, from the base as well as from this path: base MORAK with
        // "..\X" gives just X.
        if (name == "..") {
            if (base.empty()) {
                throw DosError(ErrorCode::PathNotFound);
            }
            base.pop_back();
            continue;
        }
        std::string host = hostNameOf(name);
        // The limit applies to the host spelling, so it is checked after the conversion.
        if (host.size() > NAME_MAX) {
            throw DosError(ErrorCode::BadFileName);
        }
        base.push_back(PathStep{std::move(host), name, false});
    }
    return base;
}

std::optional<std::string> findEntry(const std::filesystem::path& hostDir,
                                     std::string_view dosName) {
    return findEntries(hostDir, {std::string(dosName)}).front();
}

std::vector<std::optional<std::string>> findEntries(const std::filesystem::path& hostDir,
                                                    const std::vector<std::string>& dosNames) {
    DirStream stream(hostDir.c_str());
    if (stream.get() == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) {
            throw DosError(ErrorCode::PathNotFound);
        }
        throwErrno(errno);
    }
    std::vector<std::string> folded;
    for (const std::string& name : dosNames) {
        folded.push_back(foldedName(name));
    }
    std::vector<std::optional<std::string>> best(dosNames.size());
    // Every entry is read even after a match, since a smaller spelling may still follow. Each
    // wanted name has its own slot, in the order asked, and a slot left empty means no match.
    while (const dirent* entry = ::readdir(stream.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        for (std::size_t i = 0; i < folded.size(); ++i) {
            // The order is by bytes: of "hry.dat" and "HRY.DAT" the second wins, as H (0x48) is
            // below h (0x68).
            if (hostEntryMatches(name, folded[i]) && (!best[i] || name < *best[i])) {
                best[i] = std::string(name);
            }
        }
    }
    return best;
}

std::filesystem::path resolveSteps(const std::filesystem::path& root,
                                   const std::vector<PathStep>& steps, bool lastMustBeDirectory,
                                   DirectoryCache& directories) {
    std::filesystem::path current = root;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PathStep& step = steps[i];
        const bool last = i + 1 == steps.size();
        std::filesystem::path next = current / step.hostName;
        Kind kind = kindAt(next);
        if (kind == Kind::missing && !step.known) {
            if (std::optional<std::string> found = directories.find(current, step.dosName)) {
                next = current / *found;
                // Asked again, because the listing gives only a name: the entry may be a file or a
                // directory, or be gone by now.
                kind = kindAt(next);
            }
        }
        // A missing last name passes even when lastMustBeDirectory is set; that flag refuses only
        // something present that is not a directory.
        if (kind == Kind::missing && !last) {
            throw DosError(ErrorCode::PathNotFound);
        }
        if (kind == Kind::other && (!last || lastMustBeDirectory)) {
            throw DosError(ErrorCode::PathNotFound);
        }
        current = std::move(next);
    }
    return current;
}

}  // namespace dos
