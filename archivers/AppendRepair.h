#pragma once

#include <cstdint>
#include <optional>

#include "archivers/AppendIntent.h"
#include "archivers/ArchiveLock.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"

namespace archivers {

// What a stopped append left, judged from the archive's bytes and its intent.
enum class AppendVerdict {
    stale,    // the intent does not describe this archive: it goes, the archive stays as it is
    keep,     // the append is whole: every byte it meant to write is there and checks
    cutBack,  // the append is not whole: the archive goes back to its old length
};

// The verdict on an archive (its bytes and inode) and the intent found beside it. The new
// archive is kept only when its end record ends the file, its directory is the old one
// byte for byte followed by records of members at or past the old length, and each of those
// members has its local header and its data (CRC) checked; anything less is cut back. An
// intent that names another file, a length past the end, or a length that does not end an
// archive (an end record whose comment ends exactly there) is stale: cutting there could only
// lose data. Never throws for any bytes.
[[nodiscard]] AppendVerdict judgeAppend(Bytes archive, std::uint64_t inode,
                                        const std::optional<AppendIntent>& intent);

// Who settles: pkzip must leave the archive whole before it updates it; a reader may lack
// the right to write and then reads the old archive as the cut back would leave it.
enum class Settler { updater, reader };

// What settling the archive finds, or would find: the verdict on the intent beside it, and the
// length of the archive to read once it is settled.
struct Settling {
    std::optional<AppendVerdict> verdict;  // nullopt: no intent lies beside the archive
    std::uint64_t length = 0;
};

// Under the archive's lock (a shared one will do): what settleAppend would do, and the length
// it would leave (the old length for a cut back, else the file's), changing nothing.
[[nodiscard]] Settling judgeStoppedAppend(const ArchiveLock& lock, Progress& progress);

// Under the archive's lock: settles what an append stopped midway left (cuts the archive back
// and syncs it, or syncs the whole new one), then removes the intent. Returns the verdict and
// the length of the archive to read: the file's length, or for a reader that may not write,
// the old length. Throws DosError when an updater cannot settle.
[[nodiscard]] Settling settleAppend(const ArchiveLock& lock, Settler settler, Progress& progress);

}  // namespace archivers
