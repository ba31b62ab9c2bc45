#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "archivers/Interruptions.h"
#include "archivers/Progress.h"
#include "dos/Fd.h"

namespace archivers {

// The right to change one archive, held from before the archive is read until after the new
// archive has replaced it or an append to it is on the disk, so that two updates of one
// archive never work from the same old one: an advisory lock (flock) on the archive file. A
// rewritten archive is another file; a run that waited on the old one sees that the name has
// moved on and locks again. Readers take the lock only to settle a stopped append, or shared
// to judge one (see ArchiveReader): otherwise they see the old archive or the new one, never a
// half-written one.
//
// A symbolic link at the archive's name is refused, never followed (another user may have put it
// there to turn the update on a file of the victim's). For an update a missing archive is created
// empty (to us an archive without members), so that there is a file to lock; if the update does not
// replace it, it is removed again, an interruption too.
class ArchiveLock {
public:
    enum class Missing {
        create,  // an update's: a missing archive is made, empty
        absent,  // a reader's: a missing archive stays missing (exists() is false)
    };

    enum class Hold {
        exclusive,  // the right to change the archive, or to settle what a stopped append left
        shared,     // only to look: no update begins while it is held, and no other is at work
    };

    // construction
    // Waits for the lock; throws DosError when the archive cannot be opened or created.
    ArchiveLock(const std::filesystem::path& archive, const std::string& shown, Progress& progress,
                Missing missing = Missing::create, Hold hold = Hold::exclusive);
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;
    ~ArchiveLock();

    // queries
    // The archive file, its directory and its name there.
    [[nodiscard]] const std::filesystem::path& target() const { return target_; }
    [[nodiscard]] int fd() const { return fd_.get(); }
    [[nodiscard]] int directoryFd() const { return directory_.get(); }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool exists() const { return fd_.valid(); }
    // The locked archive opened for reading and writing (an append copies within it); an
    // invalid descriptor, errno set, when it cannot
    // be (no right to write it, or the name no longer leads to it).
    [[nodiscard]] dos::Fd openForWriting() const;

    // operations
    // The update has replaced or removed the archive: an archive this run created is no longer
    // its own to remove.
    void settled();
    // Lets other runs at the archive while this one still reads what it mapped under the lock
    // (the descriptor stays open): a reader's, once the archive is settled at the length it
    // reads, which no later append or cut back goes below.
    void release();

private:
    // Opens the archive, creating it when missing; false when the name has moved on meanwhile.
    [[nodiscard]] bool tryLock(const std::string& shown, Progress& progress, Missing missing,
                               Hold hold);

    std::filesystem::path target_;
    std::string name_;
    dos::Fd directory_;
    dos::Fd fd_;
    Temporary created_;  // the archive while this run's creation of it may be undone
    bool createdHere_ = false;
};

}  // namespace archivers
