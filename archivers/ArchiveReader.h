#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/Progress.h"
#include "ui/dos/Fd.h"

namespace archivers {

// An archive opened for reading as pkunzip and ukaz read it. While no append is under way the
// archive is read without a lock: a rewrite puts a new file in place and an append writes only
// past the old end, so what was opened stays whole. When an append's intent lies beside the
// archive: while another run holds the lock (the append is under way) the old archive is read,
// as long as the intent gives it; else the reader takes the lock, settles what a stopped append
// left (see AppendRepair) and reads the archive then, as it does when the archive grew while it
// was being read.
class ArchiveReader {
public:
    // construction
    // Throws DosError; a missing archive is no failure (exists() is false).
    ArchiveReader(const std::filesystem::path& archive, const std::string& shown,
                  Progress& progress);

    // queries
    [[nodiscard]] bool exists() const { return file_.has_value(); }
    [[nodiscard]] const ArchiveFile& file() const { return *file_; }

private:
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
};

}  // namespace archivers
