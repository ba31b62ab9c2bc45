#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace archivers {

// What an append notes beside the archive, durably, before it writes a byte into it: the
// archive's length (everything before it is the old archive, untouched) and which file it is.
// The note goes once the new end record is on the disk; one found later means an append was
// stopped, and the next run that takes the archive's lock settles it (see AppendRepair).
struct AppendIntent {
    std::uint64_t oldLength = 0;
    std::uint64_t inode = 0;
};

// ".HRY.ZIP.intent" for HRY.ZIP: a dot name, so the pickers never offer it.
[[nodiscard]] std::string intentName(std::string_view archiveName);

// Writes the intent file (replacing one this run has settled), syncs it and then its directory.
// Throws DosError.
void recordIntent(int directoryFd, std::string_view archiveName, const AppendIntent& intent);

// Whether a regular file stands at the intent's name.
[[nodiscard]] bool intentPresent(int directoryFd, std::string_view archiveName);

// The intent beside the archive as found: nothing when there is no regular file at its name;
// an intent whose text is not one that pkzip writes reads as unreadable.
struct FoundIntent {
    std::optional<AppendIntent> intent;  // nullopt: unreadable
};
[[nodiscard]] std::optional<FoundIntent> findIntent(int directoryFd, std::string_view archiveName);

// Removes the intent file; 0 or the errno of the failure (none there is no failure).
[[nodiscard]] int removeIntent(int directoryFd, std::string_view archiveName);

}  // namespace archivers
