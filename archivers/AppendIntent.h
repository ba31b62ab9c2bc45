#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace archivers {

// What an append notes before it writes a byte into the archive: the archive's length and
// which file it is, where its directory begins (the new member goes there), and where in the
// archive, past anything the append writes, it saves the old directory and end records (with
// whatever followed them) before it writes over them, with their CRCs, so that a stopped
// append can be told whole or undone exactly. The same description ends the saved copy in the
// archive (see SavedDirectory), where it is on the disk before the old directory is written
// over; the intent file beside the archive is what another run sees first. An intent of the
// earlier layout (an append written past the old end) has no saved copy (savedAt 0).
struct AppendIntent {
    std::uint64_t oldLength = 0;
    std::uint64_t inode = 0;
    std::uint64_t directoryAt = 0;  // the old central directory; its records, then end records
    std::uint64_t recordsSize = 0;
    std::uint64_t entries = 0;
    std::uint64_t endsAt = 0;   // past the old end record's comment; bytes after it follow too
    std::uint64_t savedAt = 0;  // where the copy of [directoryAt, oldLength) lies
    std::uint32_t tailCrc = 0;  // of [directoryAt, oldLength)
    std::uint32_t recordsCrc = 0;
    std::uint32_t afterEndCrc = 0;  // of [endsAt, oldLength)

    [[nodiscard]] bool pastTheEnd() const { return savedAt == 0; }
    [[nodiscard]] std::uint64_t tailSize() const { return oldLength - directoryAt; }
};

// ".HRY.ZIP.intent" for HRY.ZIP: a dot name, so the pickers never offer it.
[[nodiscard]] std::string intentName(std::string_view archiveName);

// Writes the intent file (replacing one this run has settled). It is not synced: what must be
// on the disk first is the saved copy in the archive, which carries the same description.
// Throws DosError.
void recordIntent(int directoryFd, std::string_view archiveName, const AppendIntent& intent);

// Whether a regular file stands at the intent's name.
[[nodiscard]] bool intentPresent(int directoryFd, std::string_view archiveName);

// What stands at the intent's name, opened without following a link or waiting on a FIFO, and
// read up to a few kilobytes: nothing (nullopt); something that is no regular file (what, e.g.
// "a FIFO"); a regular file that holds no intent pkzip writes (a larger one is none either),
// or only the start of one (a run stopped, or a power cut, while it was written; empty too); or
// the intent.
struct FoundIntent {
    std::optional<AppendIntent> intent;  // nullopt: no intent in it
    std::string notAFile;                // what stands there instead of a regular file
    bool torn = false;                   // the start of an intent, cut short
};
[[nodiscard]] std::optional<FoundIntent> findIntent(int directoryFd, std::string_view archiveName);

// Removes the intent file; 0 or the errno of the failure (none there is no failure).
[[nodiscard]] int removeIntent(int directoryFd, std::string_view archiveName);

}  // namespace archivers
