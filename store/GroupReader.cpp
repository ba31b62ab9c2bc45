/*
 * Opens a group's archive for reading; the overload given a file system finds the host path and
 * then hands over to the one given that path, which constructs the reader.
 */
#include "store/GroupReader.h"

namespace store {

using catalog::GroupFiles;

archivers::ArchiveReader ReadGroupArchive(const dos::FileSystem& fs, const GroupFiles& group,
                                          archivers::Progress& progress,
                                          archivers::StoppedAppend stopped,
                                          archivers::StructureChecks checks) {
    // Set before the reader is constructed, since opening the archive may already wait for its
    // lock.
    progress.askWaitsOf(fs.lockWait());
    return ReadGroupArchive(fs.toHost(group.archiveFile), group, progress, stopped, checks);
}

archivers::ArchiveReader ReadGroupArchive(const std::filesystem::path& host,
                                          const GroupFiles& group, archivers::Progress& progress,
                                          archivers::StoppedAppend stopped,
                                          archivers::StructureChecks checks) {
    return archivers::ArchiveReader(host, group.archiveFile, progress, stopped, checks);
}

}  // namespace store
