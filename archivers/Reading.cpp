#include <string>

#include "archivers/ArchiveArgument.h"
#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveNames.h"
#include "archivers/ArchiveReader.h"
#include "archivers/Extraction.h"
#include "archivers/Operations.h"
#include "archivers/Reason.h"
#include "dos/DosError.h"

namespace archivers {

std::string extractFile(const dos::FileSystem& fs, const ExtractCommand& command,
                        Progress& progress) {
    const std::string shownDirectory = command.directory.empty()
                                           ? std::string("the current directory")
                                           : escaped(command.directory);
    progress.now("finding " + named(shownDirectory));
    const auto directory = command.directory.empty() ? currentDirectory(fs, progress)
                                                     : hostPathOf(fs, command.directory, progress);
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const ArchiveReader reader(archivePath.host, archivePath.shown, progress, StoppedAppend::settle,
                               StructureChecks::directory);
    if (!reader.exists()) {
        throw dos::DosError(dos::ErrorCode::FileNotFound);
    }
    const ArchiveFile& archive = reader.file();
    progress.now("finding " + named(escaped(command.member)) + " in " + named(archivePath.shown));
    const auto same = archive.find(command.member);
    if (same.empty()) {
        throw dos::DosError(dos::ErrorCode::FileNotFound);
    }
    const Existing existing = command.overwrite ? Existing::replace : Existing::keep;
    const auto& member = preferred(same, command.member).record;
    const auto name = extractMember(archive, member, directory, existing, progress);
    return "extracted " + escaped(name) + " into " + shownDirectory + "\n";
}

std::string listMembers(const dos::FileSystem& fs, const ListCommand& command, Progress& progress) {
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const ArchiveReader reader(archivePath.host, archivePath.shown, progress, StoppedAppend::settle,
                               StructureChecks::directory);
    if (!reader.exists()) {
        return {};
    }
    std::string names;
    auto directory = reader.file().directory();
    while (const auto record = directory.next()) {
        names += escaped(record->name);
        names += '\n';
    }
    return names;
}

}  // namespace archivers
