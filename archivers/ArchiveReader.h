#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "archivers/AppendRepair.h"
#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/ArchiveStructure.h"
#include "archivers/Progress.h"
#include "dos/Fd.h"

namespace archivers {

// What a reader does about a stopped append: its intent left beside the archive, and no run at
// work on it.
enum class StoppedAppend {
    settle,  // settles it under the lock first, as every tool run does
    leave,   // changes nothing: reads the archive as settling it would leave it, judged under a
             // shared lock, so that no update begins meanwhile
};

// An archive opened for reading as pkunzip and ukaz read it. While no append is under way the
// archive is read without a lock: a rewrite puts a new file in place, and an append writes only
// from the old directory on, of which the reader keeps a copy of its own (see ArchiveFile), so
// what was opened stays whole. When an append's intent lies beside the archive: while another
// run holds the lock (the append is under way) the old archive is read, its directory from the
// copy the append saved or from where it lies, whichever has the intent's CRC; else the reader
// takes the lock, settles what a stopped append left (see AppendRepair) or only judges it, and
// reads the archive then, as it does when the archive grew while it was being read, or ends in
// a saved copy. The lock is let go once the archive is read: no append or cut back goes below
// its directory, so the reading never holds up an update.
// The archive is refused when its structure contradicts itself, checked as far as the reader
// reads: every member's local header at once (see checkStructure), or what the directory tells
// and each member as it is read (see checkDirectory); what is odd but readable is noted in
// progress.
class ArchiveReader {
public:
    // construction
    // Throws DosError; a missing archive is no failure (exists() is false).
    ArchiveReader(const std::filesystem::path& archive, const std::string& shown,
                  Progress& progress, StoppedAppend stopped = StoppedAppend::settle,
                  StructureChecks checks = StructureChecks::members);

    // queries
    [[nodiscard]] bool exists() const { return file_.has_value(); }
    [[nodiscard]] const ArchiveFile& file() const { return *file_; }
    // Whether an append was under way: what was read is the archive before it.
    [[nodiscard]] bool besideAppend() const { return besideAppend_; }
    // The verdict on a stopped append found beside the archive (settled, or only judged);
    // nullopt when there was none.
    [[nodiscard]] const std::optional<AppendVerdict>& stoppedAppend() const { return stopped_; }

private:
    void open(const std::filesystem::path& archive, const std::string& shown, Progress& progress,
              StoppedAppend stopped);
    // The read without a lock; false when it must be made again under the lock.
    [[nodiscard]] bool readUnlocked(const std::filesystem::path& archive, const std::string& shown,
                                    Progress& progress);
    // The old archive beside an append under way; false when there is none to read so.
    [[nodiscard]] bool readBeforeTheAppend(const std::filesystem::path& archive,
                                           const std::string& shown, Progress& progress);

    dos::Fd directory_;
    std::string name_;
    dos::Fd fd_;
    std::optional<ArchiveLock> lock_;
    std::optional<ArchiveFile> file_;
    bool besideAppend_ = false;
    std::optional<AppendVerdict> stopped_;
};

}  // namespace archivers
