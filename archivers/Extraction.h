#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "archivers/Progress.h"
#include "archivers/ZipArchive.h"

namespace archivers {

// What extraction does with a file of the member's name that is already in the directory.
enum class Existing {
    keep,     // leave it alone and fail with "File already exists"
    replace,  // replace the file itself (a symlink is replaced, never followed)
};

// Writes member index of archive into the host directory under its bare name (what follows
// the last '/' or '\'), so that no name reaches outside the directory. The data goes into a
// new temporary file of the directory first and gets the name only when it has been read to
// its end with the CRC checked: damage leaves nothing behind. An existing entry whose name
// differs only in case is the same file. The file gets the mode 0644 less the umask, whatever
// the archive says, and never becomes a link. Returns the name the file has in the directory.
// Like unzip it does not wait for the disk: the archive keeps the durable copy, and most
// extractions are a file to view and delete again.
[[nodiscard]] std::string extractMember(const ZipArchive& archive, std::uint64_t index,
                                        const std::filesystem::path& directory, Existing existing,
                                        Progress& progress);

}  // namespace archivers
