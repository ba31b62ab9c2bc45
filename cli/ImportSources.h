#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The files an import is given: those named on its command line, and those of the directories
// named there. Held compactly, as there may be 100,000 of them.
namespace cli {

struct FoundFile {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint32_t at = 0;        // its host path in FoundFiles::paths, ended by a NUL
    std::uint32_t argument = 0;  // the PATH argument it was named by or found under
    bool named = false;          // named itself: a link to it is followed
};

struct FoundFiles {
    std::string paths;
    std::vector<FoundFile> files;

    [[nodiscard]] std::string_view path(const FoundFile& file) const;
    // The last component of its path: the name it is filed under.
    [[nodiscard]] std::string_view name(const FoundFile& file) const;
};

// What is given but no file to import, or cannot be looked at: the host path, the argument it
// lies under, and why ("a symbolic link", "Permission denied").
using NotAFile =
    std::function<void(std::string_view path, std::size_t argument, const std::string& why)>;

// The files of the PATH arguments, as absolute host paths, in order: a regular file named is
// taken (a link to one followed, as the shell user named it); a directory gives the regular
// files directly in it, with recursive those of its whole tree too, each directory's entries in
// the order of their names, and never a link followed; a FIFO, device, socket or link found in
// a directory is no file to import, and is said. A file reached twice (the same device and
// inode) is taken once.
[[nodiscard]] FoundFiles FindSources(const std::vector<std::filesystem::path>& arguments,
                                     bool recursive, const NotAFile& notAFile);

}  // namespace cli
