#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/Interruptions.h"
#include "archivers/Progress.h"
#include "archivers/WindowReader.h"
#include "ui/dos/Fd.h"

namespace archivers {

// The archive as libzip reads and writes it, in the right order for a power cut. libzip's own
// file source renames its temporary file over the archive before anything is synced; this one
// reads the old archive with pread (small reads through a window) and writes the new one
// through a large buffer into a temporary file beside it (mkostemp, so no random generator is
// seeded for the name), keeping the unchanged start of the old archive by an in-kernel copy
// unless the update is to compact the archive (then libzip copies every member, and the space
// between them goes). The commit then syncs the new file's data, renames it over the archive and
// syncs the directory: once the name moves, the new archive is on the disk. The lock must be held
// throughout.
class ArchiveSource {
public:
    // construction
    enum class Start {
        kept,       // the unchanged start of the old archive is copied as it lies
        compacted,  // every member is copied by libzip, so no gap between them survives
    };
    ArchiveSource(const ArchiveFile& old, ArchiveLock& lock, std::string shown, Progress& progress,
                  Start start);
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;
    ~ArchiveSource();

    // queries
    // Whether the archive has been replaced by the new one, or removed (no members left):
    // from then on the change is made, whatever follows.
    [[nodiscard]] bool changed() const { return changed_; }

    // operations
    // A libzip source over this object, which must outlive it.
    [[nodiscard]] zip_source_t* makeSource(zip_error_t* error);

private:
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command);
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command);

    // reading the old archive
    zip_int64_t read(void* data, zip_uint64_t length);
    zip_int64_t seek(zip_int64_t& position, std::uint64_t size, void* data, zip_uint64_t length);
    zip_int64_t stat(void* data, zip_uint64_t length);

    // writing the new one
    zip_int64_t beginWrite(std::uint64_t keep);
    zip_int64_t write(const void* data, zip_uint64_t length);
    zip_int64_t commit();
    zip_int64_t remove();
    void rollback();
    [[nodiscard]] bool flush();
    [[nodiscard]] bool keepStart(std::uint64_t size);
    void startWriteback(std::uint64_t upTo, std::uint64_t atLeast);
    zip_int64_t fail(int zipError, int err);

    const ArchiveFile& old_;
    ArchiveLock& lock_;
    std::string shown_;
    Progress& progress_;
    zip_error_t error_;
    zip_int64_t readAt_ = 0;
    WindowReader window_;

    dos::Fd temp_;
    std::string tempName_;
    Temporary tempRegistered_;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
    zip_int64_t bufferAt_ = 0;  // where the buffer's first byte goes in the file
    zip_int64_t writeAt_ = 0;
    zip_int64_t written_ = 0;          // the end of the new file
    std::uint64_t writebackFrom_ = 0;  // the disk has been set to work on what lies before
    bool changed_ = false;
    Start start_;
};

// ".HRY.ZIP.pkzip-": the start of the names of pkzip's temporary files beside HRY.ZIP.
[[nodiscard]] std::string temporaryPrefix(const std::string& archiveName);

// Removes what an update killed outright (kill -9, a power cut) left beside the archive: its
// temporary files. Only under the lock, so that none can belong to a live run.
void removeLeftovers(const ArchiveLock& lock);

}  // namespace archivers
