/*
 * Turns paths from a command line into host paths. A path that depends on the current drive or
 * directory is first tested by mapping the working directory to a DOS path; the translation itself
 * is left to dos::FileSystem, and progress holds the step a thrown error belongs to.
 */
#include "archivers/ArchiveArgument.h"

#include "archivers/ArchiveNames.h"
#include "archivers/Reason.h"
#include "dos/DosError.h"
#include "dos/PathResolver.h"

namespace archivers {

namespace {

[[nodiscard]] bool leadsFromTheCurrentDirectory(std::string_view path) {
    if (path.starts_with('/')) {
        return false;
    }
    const dos::DosPath parsed = dos::parseDosPath(path);
    // "C:\X" has both a drive and a root and needs no current directory; "\X" lacks the drive and
    // "C:X" the root.
    return !parsed.drive || !parsed.fromRoot;
}

void requireCurrentDirectoryOnADrive(const dos::FileSystem& fs, Progress& progress) {
    try {
        (void)fs.toDos(fs.hostCwd());
    } catch (const dos::DosError&) {
        progress.now("current directory is on no drive");
        throw dos::DosError(dos::ErrorCode::PathNotFound);
    }
}

}  // namespace

std::filesystem::path hostPathOf(const dos::FileSystem& fs, std::string_view path,
                                 Progress& progress) {
    if (leadsFromTheCurrentDirectory(path)) {
        const std::string step = progress.step();
        requireCurrentDirectoryOnADrive(fs, progress);
        progress.now(step);
    }
    return fs.toHost(path);
}

std::filesystem::path currentDirectory(const dos::FileSystem& fs, Progress& progress) {
    requireCurrentDirectoryOnADrive(fs, progress);
    return fs.hostCwd();
}

ArchiveArgument resolveArchive(const dos::FileSystem& fs, const std::string& arg,
                               Progress& progress) {
    const std::string name = withDefaultExtension(arg);
    // The escaped name is for messages; the path is resolved from the unescaped one.
    ArchiveArgument archive{escaped(name), {}};
    progress.now("finding " + named(archive.shown));
    archive.host = hostPathOf(fs, name, progress);
    progress.now("opening " + named(archive.shown));
    return archive;
}

}  // namespace archivers
