#pragma once

#include <filesystem>
#include <string_view>

namespace fuzz {

// A private directory of this run's own (mode 700, in /dev/shm or else TMPDIR), made at the first
// call and removed when the run ends; the targets that read files put their inputs there.
[[nodiscard]] const std::filesystem::path& scratch();

// Puts bytes at path as a whole new file (replacing what was there).
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace fuzz
