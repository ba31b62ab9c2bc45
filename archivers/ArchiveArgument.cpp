#include "archivers/ArchiveArgument.h"

#include "archivers/ArchiveNames.h"

namespace archivers {

ArchiveArgument resolveArchive(const dos::FileSystem& fs, const std::string& arg,
                               Progress& progress) {
    const std::string name = withDefaultExtension(arg);
    ArchiveArgument archive{escaped(name), {}};
    progress.now("finding " + archive.shown);
    archive.host = fs.toHost(name);
    progress.now("opening " + archive.shown);
    return archive;
}

}  // namespace archivers
