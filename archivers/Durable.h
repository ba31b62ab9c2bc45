#pragma once

#include <filesystem>

namespace archivers {

// Flushes a file's data to the disk; throws DosError when the disk refuses.
void syncFile(const std::filesystem::path& file);

// Flushes a directory's entries (a rename or a new name in it) to the disk.
void syncDirectory(const std::filesystem::path& directory);

// The directory a file lies in ("." for a bare relative name).
[[nodiscard]] std::filesystem::path directoryOf(const std::filesystem::path& file);

}  // namespace archivers
