#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace catalog::testing {

// A group's archive read back with libzip, independently of the archivers: the member names as
// stored, in archive order, and one member's data (nothing when absent). A missing archive has
// no members; one that does not open gives nothing.
[[nodiscard]] std::optional<std::vector<std::string>> MemberNames(
    const std::filesystem::path& archive);
[[nodiscard]] std::optional<std::string> MemberData(const std::filesystem::path& archive,
                                                    const std::string& name);

}  // namespace catalog::testing
