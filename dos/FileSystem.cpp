/*
 * Translates between DOS paths and host paths over a set of mapped drives, and answers what stands
 * at a path. The constructor records every root twice, as text for building host paths and as
 * paths for recognising them, then derives the current drive and directory from the host working
 * directory. DOS to host runs through locate, which tries the spelling as given before it searches
 * without regard to case. Host to DOS runs through driveHolding, where the deepest root wins. The
 * queries on a DOS path build on toHost and turn most or all DosErrors into a negative answer.
 */
#include "dos/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dos/DosError.h"
#include "dos/HostName.h"
#include "dos/PathResolver.h"

namespace dos {

namespace {

// The names of p below root, when root is p or one of its ancestors.
[[nodiscard]] std::optional<std::vector<std::string>> namesBelow(
    const std::filesystem::path& p, const std::filesystem::path& root) {
    // Compares whole components, so /srv/c is no ancestor of /srv/cd. For /srv/c/GAMES/A below
    // /srv/c the result is GAMES and A; for the root itself it is an empty list, which is not the
    // same as nullopt.
    auto pi = p.begin();
    for (const auto& part : root) {
        // A root written with a trailing slash ends in an empty component, which must not be held
        // against p.
        if (part.empty()) {
            continue;
        }
        if (pi == p.end() || *pi != part) {
            return std::nullopt;
        }
        ++pi;
    }
    std::vector<std::string> names;
    for (; pi != p.end(); ++pi) {
        if (!pi->empty()) {
            names.push_back(pi->string());
        }
    }
    return names;
}

// The root directory counts as a component: "/" has depth 1 and "/srv/c" depth 3.
[[nodiscard]] std::size_t depth(const std::filesystem::path& p) {
    return static_cast<std::size_t>(std::distance(p.begin(), p.end()));
}

[[nodiscard]] bool isDirectory(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileSystem::FileSystem(DriveMap drives, std::filesystem::path hostCwd)
    : drives_(std::move(drives)), hostCwd_(std::move(hostCwd)) {
    for (char letter : drives_.letters()) {
        std::filesystem::path root = *drives_.root(letter);
        // Slot 0 is A:, so C: lands in slot 2. A slot left empty is how locate recognises an
        // unmapped drive.
        rootText_[static_cast<std::size_t>(letter - 'A')] = root.string();
        matchRoots_.emplace_back(letter, root);
        std::error_code ec;
        // Works for a root that does not exist yet, since only the existing part has its links
        // resolved. On an error the mapped spelling alone is matched.
        std::filesystem::path real = std::filesystem::weakly_canonical(root, ec);
        if (!ec && real != root) {
            matchRoots_.emplace_back(letter, real);
        }
    }
    std::filesystem::path cwd = hostCwd_.lexically_normal();
    if (auto holding = driveHolding(cwd)) {
        currentDrive_ = holding->first;
        for (const auto& part : holding->second) {
            // Kept in the host's spelling, because locate builds host paths from these names;
            // currentDirectory converts them for display.
            currentNames_.push_back(part.string());
        }
        return;
    }
    // A working directory outside every drive: DOS always has a current directory, so take
    // the root of C: or else of the first drive.
    std::vector<char> letters = drives_.letters();
    // With no drive mapped at all the letter stays C, and locate then reports the disk as not
    // ready.
    if (!drives_.root('C') && !letters.empty()) {
        currentDrive_ = letters.front();
    }
}

std::optional<std::pair<char, std::filesystem::path>> FileSystem::driveHolding(
    const std::filesystem::path& absolute) const {
    std::optional<std::pair<char, std::filesystem::path>> best;
    std::size_t bestDepth = 0;
    for (const auto& [letter, root] : matchRoots_) {
        std::optional<std::vector<std::string>> names = namesBelow(absolute, root);
        // Only a strictly deeper root displaces the best so far. With Z: at / and C: at /srv/c,
        // /srv/c/A gives C and "A", as depth 3 beats 1. Two letters on the same root tie, and the
        // earlier entry stays.
        if (!names || (best && depth(root) <= bestDepth)) {
            continue;
        }
        std::filesystem::path below;
        for (const std::string& name : *names) {
            below /= name;
        }
        best.emplace(letter, std::move(below));
        bestDepth = depth(root);
    }
    return best;
}

char FileSystem::currentDrive() const {
    return currentDrive_;
}

std::string FileSystem::currentDirectory() const {
    std::string out{currentDrive_, ':', '\\'};
    for (std::size_t i = 0; i < currentNames_.size(); ++i) {
        if (i > 0) {
            out += '\\';
        }
        out += dosNameOf(currentNames_[i]);
    }
    return out;
}

FileSystem::Location FileSystem::locate(std::string_view dosPath) const {
    if (!dosPath.empty() && dosPath.front() == '/') {
        // System calls read a path only up to its first NUL, so a name holding one would reach a
        // different file.
        if (dosPath.find('\0') != std::string_view::npos) {
            throw DosError(ErrorCode::BadFileName);
        }
        std::filesystem::path host{std::string(dosPath)};
        // Normalised only to find the drive. The path itself is returned as given, because
        // dropping ".." by text can lead elsewhere when a symbolic link stands before it.
        auto holding = driveHolding(host.lexically_normal());
        return Location{holding ? holding->first : '\0', std::move(host)};
    }
    DosPath path = parseDosPath(dosPath);
    const char drive = path.drive.value_or(currentDrive_);
    const std::string& root = rootText_[static_cast<std::size_t>(drive - 'A')];
    if (root.empty()) {
        throw DosError(ErrorCode::DiskNotReady);
    }
    std::vector<PathStep> base;
    // There is one current directory, not one for each drive, so a relative path on another drive
    // starts at that drive's root.
    if (!path.fromRoot && drive == currentDrive_) {
        base.reserve(currentNames_.size() + path.names.size());
        for (const std::string& name : currentNames_) {
            base.push_back(PathStep{name, dosNameOf(name), true});
        }
    }
    std::vector<PathStep> steps = stepsFrom(std::move(base), path);

    // The exact spelling is nearly always right: one stat settles it.
    std::string exact = root;
    for (const PathStep& step : steps) {
        // A root of "/" already ends in a slash: TMP below it gives "/TMP", while below "/srv/c"
        // it gives "/srv/c/TMP".
        if (exact.back() != '/') {
            exact += '/';
        }
        exact += step.hostName;
    }
    struct stat st {};
    const bool there = ::stat(exact.c_str(), &st) == 0;
    // A trailing separator asks for a directory, so a regular file found under that name does not
    // settle the matter.
    if (there && (!path.endsWithSeparator || S_ISDIR(st.st_mode))) {
        return Location{drive, std::filesystem::path(std::move(exact))};
    }
    // Here errno is still what stat left, so this test has to come before driveReady makes calls
    // of its own.
    if (!there && errno == ENAMETOOLONG) {
        throw DosError(ErrorCode::BadFileName);
    }
    if (!driveReady(drive)) {
        throw DosError(ErrorCode::DiskNotReady);
    }
    return Location{drive, resolveSteps(root, steps, path.endsWithSeparator, directories_)};
}

std::filesystem::path FileSystem::toHost(std::string_view dosPath) const {
    return locate(dosPath).host;
}

std::string FileSystem::toDos(const std::filesystem::path& hostPath) const {
    // A relative path counts from the directory given at construction, even if the process has
    // changed its own since.
    std::filesystem::path absolute =
        (hostPath.is_absolute() ? hostPath : hostCwd_ / hostPath).lexically_normal();
    auto holding = driveHolding(absolute);
    if (!holding) {
        throw DosError(ErrorCode::PathNotFound);
    }
    std::string out{holding->first, ':', '\\'};
    bool first = true;
    for (const auto& part : holding->second) {
        if (part.empty()) {
            continue;
        }
        if (!first) {
            out += '\\';
        }
        out += dosNameOf(part.string());
        first = false;
    }
    return out;
}

bool FileSystem::fileExists(std::string_view dosPath) const {
    try {
        struct stat st {};
        // Follows links, unlike entryKind: a link to a regular file counts as a file, a dangling
        // one does not.
        return ::stat(toHost(dosPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    } catch (const DosError& e) {
        // A drive that cannot be read is a failure of the test, not a missing file.
        if (e.code() == ErrorCode::DiskNotReady || e.code() == ErrorCode::DeviceUnavailable) {
            throw;
        }
        return false;
    }
}

EntryKind FileSystem::entryKind(std::string_view dosPath) const {
    try {
        struct stat st {};
        // Every lstat failure reads as none, a directory that may not be searched included.
        if (::lstat(toHost(dosPath).c_str(), &st) != 0) {
            return EntryKind::none;
        }
        if (S_ISREG(st.st_mode)) {
            return EntryKind::regular;
        }
        if (S_ISDIR(st.st_mode)) {
            return EntryKind::directory;
        }
        if (S_ISLNK(st.st_mode)) {
            return EntryKind::link;
        }
        return S_ISFIFO(st.st_mode) ? EntryKind::fifo : EntryKind::other;
    } catch (const DosError& e) {
        if (e.code() == ErrorCode::DiskNotReady || e.code() == ErrorCode::DeviceUnavailable) {
            throw;
        }
        return EntryKind::none;
    }
}

bool FileSystem::directoryExists(std::string_view dosPath) const {
    try {
        return isDirectory(toHost(dosPath));
    } catch (const DosError&) {
        // Unlike in fileExists, a drive that is not ready is also just false here.
        return false;
    }
}

bool FileSystem::driveReady(char letter) const {
    std::optional<std::filesystem::path> root = drives_.root(letter);
    // Listing needs the read right and reaching entries the search right. access judges by the
    // real user, whereas mayChange asks for the effective one.
    return root && isDirectory(*root) && ::access(root->c_str(), R_OK | X_OK) == 0;
}

bool FileSystem::mayChange(std::string_view dosDir) const {
    try {
        return ::faccessat(AT_FDCWD, toHost(dosDir).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    } catch (const DosError&) {
        return false;
    }
}

}  // namespace dos
