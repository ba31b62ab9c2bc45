#pragma once

#include <filesystem>
#include <string>

#include "archivers/Progress.h"
#include "ui/dos/FileSystem.h"

namespace archivers {

// The archive a command line names.
struct ArchiveArgument {
    std::string shown;  // as given, with the default extension, escaped
    std::filesystem::path host;
};

[[nodiscard]] ArchiveArgument resolveArchive(const dos::FileSystem& fs, const std::string& arg,
                                             Progress& progress);

}  // namespace archivers
