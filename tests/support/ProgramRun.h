#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace support {

// The environment of this process without any variable of MORAK's own (MORAK_DRIVE_X,
// MORAK_PATH), plus the entries given ("NAME=value").
[[nodiscard]] std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& added);

// Runs program with args in cwd, with exactly that environment, standard input and output
// from and to /dev/null, standard error kept: its exit status (128 + the signal when killed).
[[nodiscard]] int RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment,
                             const std::filesystem::path& cwd);

}  // namespace support
