#pragma once

#include <filesystem>

#include "archivers/ArchiveReader.h"
#include "archivers/ArchiveStructure.h"
#include "archivers/Progress.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"

namespace store {

// The group's archive opened for reading as pkunzip reads it (see archivers::ArchiveReader):
// the old archive beside an append under way, a stopped one settled or, with leave, only
// judged. checks says how much of its structure the caller needs checked before it reads a
// member. A wait for the archive's lock is asked of the file system's LockWait, through
// progress, which also gathers what was odd in it. Throws DosError (ArchiveDamage for a
// structure that contradicts itself); a missing archive is no failure.
[[nodiscard]] archivers::ArchiveReader ReadGroupArchive(
    const dos::FileSystem& fs, const catalog::GroupFiles& group, archivers::Progress& progress,
    archivers::StoppedAppend stopped = archivers::StoppedAppend::settle,
    archivers::StructureChecks checks = archivers::StructureChecks::members);

// The same for a reader on a thread of its own, which may not use the file system: the
// archive found beforehand at host. A wait for its lock is not shown.
[[nodiscard]] archivers::ArchiveReader ReadGroupArchive(
    const std::filesystem::path& host, const catalog::GroupFiles& group,
    archivers::Progress& progress,
    archivers::StoppedAppend stopped = archivers::StoppedAppend::settle,
    archivers::StructureChecks checks = archivers::StructureChecks::members);

}  // namespace store
