#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/InputFile.h"
#include "archivers/Interruptions.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"
#include "dos/Fd.h"

namespace archivers {

// The archive that a rewrite writes, in the right order for a power cut: a temporary file
// beside the old archive (".HRY.ZIP.pkzip-XXXXXX", made by mkostemp, with the old archive's
// permissions), the old archive's bytes copied into it inside the kernel where the file system
// can, the rest written through a large buffer; the commit syncs its data, renames it over the
// archive and syncs the directory: once the name moves, the new archive is the archive. Until
// then the old archive is untouched, and a temporary not committed is removed (an interruption
// removes it too). A new member's data goes straight into it, compressed as it is read. The
// lock must be held throughout.
class NewArchive {
public:
    // construction
    // Throws DosError.
    NewArchive(const ArchiveFile& old, ArchiveLock& lock, std::string shown, Progress& progress);
    NewArchive(const NewArchive&) = delete;
    NewArchive& operator=(const NewArchive&) = delete;
    ~NewArchive();

    // queries
    // Where the next byte goes.
    [[nodiscard]] std::uint64_t size() const { return written_ + buffer_.size(); }

    // operations
    // Appends size bytes of the old archive from offset from, or of another open file.
    void copy(std::uint64_t from, std::uint64_t size);
    void copyFrom(int fd, std::uint64_t from, std::uint64_t size);
    void write(std::string_view bytes);
    // Writes bytes over what was written at offset at.
    void patch(std::uint64_t at, std::string_view bytes);
    // Writes the input as a new member at the end (see writeNewMember); returns its record.
    [[nodiscard]] MemberRecord writeMember(const InputFile& input, std::string_view name,
                                           std::uint16_t flags, Progress& progress);
    // Puts the new archive in place. Throws when the old archive is still the archive; a
    // failure after that (syncing the directory) is a note.
    void commit();

private:
    void flush();
    void startWriteback(std::uint64_t atLeast);
    void rollback();

    const ArchiveFile& old_;
    ArchiveLock& lock_;
    std::string shown_;
    Progress& progress_;
    dos::Fd temp_;
    std::string tempName_;
    Temporary tempRegistered_;
    std::string buffer_;
    std::uint64_t written_ = 0;        // what lies in the file; the buffer follows it
    std::uint64_t writebackFrom_ = 0;  // the disk has been set to work on what lies before
};

// Removes the locked archive, which an update has left without members, and syncs its
// directory (a failure of that is a note). Throws DosError when the archive is still there.
void removeArchive(ArchiveLock& lock, const std::string& shown, Progress& progress);

// ".HRY.ZIP.pkzip-": the start of the names of pkzip's temporary files beside HRY.ZIP.
[[nodiscard]] std::string temporaryPrefix(const std::string& archiveName);

// Removes what an update killed outright (kill -9, a power cut) left beside the archive: its
// temporary files. Only under the lock, so that none can belong to a live run.
void removeLeftovers(const ArchiveLock& lock);

}  // namespace archivers
