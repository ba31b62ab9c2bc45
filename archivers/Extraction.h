#pragma once

#include <filesystem>
#include <string>

#include "archivers/ArchiveFile.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"

namespace archivers {

// What extraction does with a file of the member's name that is already in the directory.
enum class Existing {
    keep,     // leave it alone and fail with "File already exists"
    replace,  // replace the file itself (a symlink is replaced, never followed)
};

// Writes the member into the host directory under its bare name (what follows the last '/'
// or '\'), so that no name reaches outside the directory. The data goes into a new file of
// the directory that has no name yet (or a hidden temporary one where the file system cannot
// do that) and gets the name only when it has been read to its end with the CRC checked:
// damage leaves nothing behind, and neither does an interruption. An existing entry whose
// name differs only in case is the same file. The file gets the member's modification time,
// and the mode 0644 with the executable bits of the member's Unix mode where the archive
// records one, less the umask (see MemberAttributes); it never becomes a link. Returns the
// name the file has in the directory. Like unzip it does not wait for the disk: the archive keeps
// the durable copy, and most extractions are a file to view and delete again.
[[nodiscard]] std::string extractMember(const ArchiveFile& archive, const MemberRecord& record,
                                        const std::filesystem::path& directory, Existing existing,
                                        Progress& progress);
// The same into a directory the caller holds open (and keeps open): no name is looked up on
// the way to it, so nothing put in the place of a folder meanwhile is followed.
[[nodiscard]] std::string extractMember(const ArchiveFile& archive, const MemberRecord& record,
                                        int directoryFd, Existing existing, Progress& progress);

}  // namespace archivers
