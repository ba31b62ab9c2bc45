#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "archivers/Progress.h"
#include "dos/FileSystem.h"

namespace archivers {

// The archive a command line names.
struct ArchiveArgument {
    std::string shown;  // as given, with the default extension, escaped
    std::filesystem::path host;
};

[[nodiscard]] ArchiveArgument resolveArchive(const dos::FileSystem& fs, const std::string& arg,
                                             Progress& progress);

// The host path of a DOS path of the command line (or a host path starting with '/'). A path
// that leads from the current drive or directory ("HRY", "..\X", "\X", "C:X") is refused with
// "Path not found" when the working directory lies on no drive: DOS would have no current
// directory, and the path would lead somewhere the user did not mean.
[[nodiscard]] std::filesystem::path hostPathOf(const dos::FileSystem& fs, std::string_view path,
                                               Progress& progress);

// The current directory, for a tool that writes there; refused as above when the working
// directory lies on no drive.
[[nodiscard]] std::filesystem::path currentDirectory(const dos::FileSystem& fs, Progress& progress);

}  // namespace archivers
