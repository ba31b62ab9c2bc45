#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archivers/AddedFiles.h"
#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/Progress.h"
#include "dos/Fd.h"

namespace archivers {

// Whether a new member (one the lookup did not find) is appended rather than the archive
// rewritten: the archive has members, and holds no directories that appends of an earlier
// layout left between its members (a rewrite compacts those away), unless the disk (freeBytes
// free) has no room for the rewritten archive beside the old one and the new member. An append
// is never slower than a rewrite, however small the archive, so size alone never chooses the
// rewrite.
[[nodiscard]] bool appendSuits(const ArchiveFile& archive, const Lookup& lookup,
                               std::uint64_t inputSize, std::uint64_t freeBytes);

// Adds the files as new members where the archive's directory begins, under its lock, so
// that the archive is laid out as a rewrite lays it out (the members, one directory, its end
// records, and whatever followed them): the intent noted; the old directory and end records
// (and what followed them) copied past anything the append writes, with a trailer describing
// them, and synced; then the members, one after another, over the old directory, the new
// directory (the old records from the copy, then the new ones), the end records, the bytes that
// followed, and a note of the new end, synced; the intent removed and the copy cut away. One
// run adds every file or none: the bytes before the old directory are never touched, and any
// failure, an interruption too, puts the old archive back before the intent goes (see
// AppendGuard), and throws DosError. writer is the archive open for writing.
void appendMembers(const ArchiveLock& lock, const ArchiveFile& archive, const dos::Fd& writer,
                   const AddedFiles& added, const std::string& shown, Progress& progress);

}  // namespace archivers
