#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace archivers::testing {

// One member of a fixture archive; libzip takes any name, so hostile names are easy to make.
struct Member {
    Member(std::string memberName, std::string memberData, bool storedAsIs = false,
           std::optional<std::uint32_t> mode = std::nullopt)
        : name(std::move(memberName)),
          data(std::move(memberData)),
          stored(storedAsIs),
          unixMode(mode) {}

    std::string name;
    std::string data;
    bool stored = false;                    // no compression: the data lies in the file as is
    std::optional<std::uint32_t> unixMode;  // e.g. S_IFLNK | 0777 for a "symlink"
    std::optional<std::string> password;    // encrypted (AES-256) with it
};

void writeArchive(const std::filesystem::path& path, const std::vector<Member>& members);

// Read back with libzip: the names as stored, and one member's data (nullopt when absent).
[[nodiscard]] std::vector<std::string> memberNames(const std::filesystem::path& archive);
[[nodiscard]] std::optional<std::string> memberData(const std::filesystem::path& archive,
                                                    const std::string& name);

// Gives a member another compression method number in its local header and its record, as
// an archiver we do not read (LZMA is 14) would have written it; the data stays as it was.
void setMethod(const std::filesystem::path& archive, const std::string& name, std::uint16_t method);

// The archive's bytes before its central directory: its members (and any bytes before them),
// which an append never changes.
[[nodiscard]] std::string beforeDirectory(const std::string& archive);

// Adds a stored member to the archive as appends of an earlier layout did: past the old end,
// leaving the old directory and end record behind it, then the directory anew.
void appendTheEarlierWay(const std::filesystem::path& archive, const std::string& name,
                         const std::string& data);

// Damage for the tests of damaged archives.
[[nodiscard]] std::size_t offsetOf(const std::filesystem::path& file, const std::string& bytes);
void flipByte(const std::filesystem::path& file, std::size_t offset);

}  // namespace archivers::testing
