#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "archivers/AppendIntent.h"
#include "archivers/LittleEndian.h"

namespace archivers {

// An append's saved copy of the old directory, inside the archive file itself: at savedAt (a
// page of its own, past anything the append writes) the old archive's bytes from its directory
// on, then a trailer that describes them as the intent does and ends the file. It is written and
// synced before the append writes over the old directory, so a stopped append can be undone
// from the archive alone, whatever became of the intent file; the append's last step cuts it
// away. Just before savedAt, in the page before it, the append notes where the new archive ends
// once it has written it.

// The trailer's length.
inline constexpr std::size_t savedTrailerSize = 80;

// Where the copy of an old directory goes when nothing the append writes reaches past
// lastWritten: the start of a page with room for the note of the new end before it.
[[nodiscard]] std::uint64_t savedPlace(std::uint64_t lastWritten);

// The trailer that follows the saved copy (the intent's inode left out: the copy describes the
// file it lies in).
[[nodiscard]] std::string savedTrailerBytes(const AppendIntent& intent);

// The description of the saved copy that ends an archive of fileSize bytes whose last bytes
// (savedTrailerSize, or fewer in a shorter file) are last: one whose own CRC checks and whose
// offsets fit the file; its inode is 0.
[[nodiscard]] std::optional<AppendIntent> savedTrailer(Bytes last, std::uint64_t fileSize);
[[nodiscard]] std::optional<AppendIntent> savedTrailer(Bytes archive);
// The same, read from the end of the open file.
[[nodiscard]] std::optional<AppendIntent> savedTrailerOf(int fd);

// The note of the new archive's end, and where it lies.
[[nodiscard]] std::string newEndBytes(std::uint64_t newEnd);
[[nodiscard]] std::uint64_t newEndAt(const AppendIntent& intent);
// The new end that the note before the saved copy gives, when it is whole.
[[nodiscard]] std::optional<std::uint64_t> noteOfNewEnd(Bytes archive, const AppendIntent& intent);

}  // namespace archivers
