#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class DirectoryCache;

// A DOS path taken apart: "C:\MORAK\HRY.DAT", "\MORAK", "C:HRY.DAT", "..\X", "D:\OUT\".
struct DosPath {
    std::optional<char> drive;       // upper case; none: the current drive
    bool fromRoot = false;           // starts at the drive's root, not its current directory
    std::vector<std::string> names;  // in 852, "." and ".." kept
    bool endsWithSeparator = false;  // "D:\OUT\": the last name must be a directory
};

// Backslashes and forward slashes both separate names; empty names between separators are
// skipped. Throws "Bad file name" for an empty path, a bad drive letter, or a name holding
// NUL or a control byte.
[[nodiscard]] DosPath parseDosPath(std::string_view text);

// One name on the way from a drive's root: its host spelling to try first, and its DOS
// spelling to look for without regard to case when that misses. Names of the current
// directory are already host names and need no search.
struct PathStep {
    std::string hostName;
    std::string dosName;
    bool known = false;
};

// The steps below the root after "." and ".." are applied; ".." above the root throws
// "Path not found".
[[nodiscard]] std::vector<PathStep> stepsFrom(std::vector<PathStep> base, const DosPath& path);

// The host name of the entry of hostDir that is dosName without regard to case, if any.
// When several differ only in case, the smallest host name wins, so the choice never
// depends on the order of the directory.
[[nodiscard]] std::optional<std::string> findEntry(const std::filesystem::path& hostDir,
                                                   std::string_view dosName);
// The same for several names in one reading of the directory.
[[nodiscard]] std::vector<std::optional<std::string>> findEntries(
    const std::filesystem::path& hostDir, const std::vector<std::string>& dosNames);

// Walks the steps from a host root: an existing entry is taken as the host spells it, a
// missing last name keeps its spelling. A name in another case is looked up through the
// directories' kept listings. Throws "Path not found" for a missing directory or a regular
// file on the way, and the mapped errno for anything else the host reports.
[[nodiscard]] std::filesystem::path resolveSteps(const std::filesystem::path& root,
                                                 const std::vector<PathStep>& steps,
                                                 bool lastMustBeDirectory,
                                                 DirectoryCache& directories);

}  // namespace dos
