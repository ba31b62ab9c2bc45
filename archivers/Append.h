#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/InputFile.h"
#include "archivers/Progress.h"
#include "ui/dos/Fd.h"

namespace archivers {

// Whether a new member (one the lookup did not find) is appended rather than the archive
// rewritten: the archive has members, and the space that appends leave behind (each leaves the
// old directory and end records) stays within a third of the archive; past that a rewrite
// compacts it, unless the disk (freeBytes free) has no room for the rewritten archive beside
// the old one and the new member. An append is never slower than a rewrite, however small the
// archive (see the design notes for the figures), so size alone never chooses the rewrite.
[[nodiscard]] bool appendSuits(const ArchiveFile& archive, const Lookup& lookup,
                               std::uint64_t inputSize, std::uint64_t freeBytes);

// Adds the input as the member name by writing past the archive's end, under its lock: the
// intent (the old length) recorded on the disk first, then the local header and the data, the
// directory (the old records as they lie, then the new one) and the end records, the archive
// synced, the intent removed. The old bytes are never touched. Any failure, an interruption
// too, cuts the archive back to its old length before the intent goes, and throws DosError.
// writer is the archive open for writing.
void appendMember(const ArchiveLock& lock, const ArchiveFile& archive, const dos::Fd& writer,
                  const InputFile& input, std::string_view name, const std::string& shown,
                  Progress& progress);

}  // namespace archivers
