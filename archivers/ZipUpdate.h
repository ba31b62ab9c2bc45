#pragma once

#include <zip.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/ArchiveSource.h"
#include "archivers/CompressedMember.h"
#include "archivers/Progress.h"

namespace archivers {

// Throws the DosError that stands for a libzip failure: a system error as its errno, damage
// (not an archive, inconsistent, CRC, truncated) as "Disk-media error".
[[noreturn]] void throwZipError(const zip_error_t& error);

// A change of a locked archive, made by libzip. Nothing reaches the disk before commit(): the
// new archive is written beside the old one and replaces it only once it is on the disk, so a
// failed update leaves the old archive byte for byte as it was. libzip copies the members that
// stay as they lie, without reading their data.
class ZipUpdate {
public:
    // construction
    // The archive must have passed ArchiveFile::findChecked; libzip's own ZIP_CHECKCONS would
    // compare the same headers (and no more: a damaged member is copied raw into the new
    // archive, as zip copies it), only slower.
    // A compacting update copies every member itself (see ArchiveSource).
    ZipUpdate(const ArchiveFile& archive, ArchiveLock& lock, std::string shown, Progress& progress,
              ArchiveSource::Start start);
    ZipUpdate(const ZipUpdate&) = delete;
    ZipUpdate& operator=(const ZipUpdate&) = delete;
    ~ZipUpdate();  // an update not committed is dropped

    // operations
    // Adds a member, or with index given replaces that member's data (the stored name stays),
    // the data as it was compressed beforehand; member must outlive the update.
    void store(std::string_view name, CompressedMember& member, std::optional<std::uint64_t> index);
    void remove(std::uint64_t index);
    // Writes the new archive and puts it in place; an archive left without members is removed
    // instead. Throws when the old archive is still the archive.
    void commit();

private:
    ArchiveSource source_;
    zip_t* zip_ = nullptr;
};

}  // namespace archivers
