#pragma once

#include <cstdint>
#include <optional>

#include "archivers/AppendIntent.h"
#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"

namespace archivers {

// What a stopped append left, judged from the archive's bytes, its intent and the saved copy
// of its old directory.
enum class AppendVerdict {
    stale,      // the intent does not describe this archive: it goes, the archive stays as it is
    keep,       // the append is whole: every byte it meant to write is there and checks
    cutBack,    // the append is not whole: the archive goes back to the old one, exactly
    undecided,  // neither the new archive nor the old one can be proved: nothing is changed
};

// The verdict on an archive (its bytes and inode) and the intent found beside it, if any; the
// saved copy that ends the archive, when it checks, describes the append even without one. The
// new archive is kept only when its end record (followed by what followed the old one) ends the
// new length, its directory begins with the old records (their CRC) followed by records of
// members at or past the old directory's place, and each of those members has its local header
// and its data (CRC) checked. Otherwise the old archive comes back: from where it lies when the
// old directory was not yet written over (its CRC checks), else from the saved copy (its CRC
// checks). An intent that names another file, or a length past the end, is stale; an intent of
// the earlier layout is judged as that layout's appends were written. Never throws for any
// bytes.
[[nodiscard]] AppendVerdict judgeAppend(Bytes archive, std::uint64_t inode,
                                        const std::optional<AppendIntent>& intent);

// Who settles: pkzip must leave the archive whole before it updates it; a reader may lack
// the right to write and then reads the archive as settling would leave it.
enum class Settler { updater, reader };

// What settling the archive finds, or would find: the verdict on the stopped append (nullopt
// when none lies there), and which bytes of the file are the archive once it is settled.
struct Settling {
    std::optional<AppendVerdict> verdict;
    ArchiveView view;
};

// Under the archive's lock (a shared one will do): what settleAppend would do, and what it
// would leave, changing nothing. Throws DosError ("Disk-media error") when the verdict is
// undecided.
[[nodiscard]] Settling judgeStoppedAppend(const ArchiveLock& lock, Progress& progress);

// Under the archive's lock: settles what an append stopped midway left (the new archive synced
// and the saved copy cut away, or the old archive put back and synced), then removes the intent.
// Throws DosError when an updater cannot settle: the verdict is undecided, or what stands at the
// intent's name is no intent pkzip wrote (progress says what). A reader that cannot write gets
// the view of the archive as settling would leave it.
[[nodiscard]] Settling settleAppend(const ArchiveLock& lock, Settler settler, Progress& progress);

}  // namespace archivers
