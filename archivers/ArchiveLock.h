#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "archivers/Interruptions.h"
#include "archivers/Progress.h"
#include "ui/dos/Fd.h"

namespace archivers {

// The right to update one archive, held from before the archive is read until after the new
// archive has replaced it, so that two updates of one archive never work from the same old
// one: an advisory lock (flock) on the archive file. The new archive is another file; a run
// that waited on the old one sees that the name has moved on and locks again. Readers take no
// lock: they see the old archive or the new one, never a half-written one.
//
// An archive given as a symbolic link is updated where the link points, and the link stays.
// A missing archive is created empty (to us an archive without members), so that there is a
// file to lock; if the update does not replace it, it is removed again, an interruption too.
class ArchiveLock {
public:
    // construction
    // Waits for the lock; throws DosError when the archive cannot be opened or created.
    ArchiveLock(const std::filesystem::path& archive, const std::string& shown, Progress& progress);
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;
    ~ArchiveLock();

    // queries
    // The archive file itself (the end of any links), its directory and its name there.
    [[nodiscard]] const std::filesystem::path& target() const { return target_; }
    [[nodiscard]] int fd() const { return fd_.get(); }
    [[nodiscard]] int directoryFd() const { return directory_.get(); }
    [[nodiscard]] const std::string& name() const { return name_; }

    // operations
    // The update has replaced or removed the archive: an archive this run created is no longer
    // its own to remove.
    void settled();

private:
    // Opens the archive, creating it when missing; false when the name has moved on meanwhile.
    [[nodiscard]] bool tryLock(const std::string& shown, Progress& progress);

    std::filesystem::path target_;
    std::string name_;
    dos::Fd directory_;
    dos::Fd fd_;
    Temporary created_;  // the archive while this run's creation of it may be undone
    bool createdHere_ = false;
};

}  // namespace archivers
