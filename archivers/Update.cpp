#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "archivers/ArchiveArgument.h"
#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/ArchiveNames.h"
#include "archivers/Operations.h"
#include "archivers/ZipUpdate.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, CloseFile>;

// The file to add, opened once: the file that was checked is the file the archive reads.
[[nodiscard]] InputFile openInput(const std::filesystem::path& path, const std::string& shown,
                                  Progress& progress) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer before it is refused.
    dos::Fd fd = dos::openHost(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        dos::throwErrno(errno);
    }
    requireRegularFile(st, shown, progress);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd.get(), "rb");
    if (file == nullptr) {
        dos::throwErrno(errno);
    }
    (void)fd.release();
    return InputFile(file);
}

// Whether anything (a link too) stands at path.
[[nodiscard]] bool isPresent(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        dos::throwErrno(errno);
    }
    return false;
}

}  // namespace

std::string addFile(const dos::FileSystem& fs, const AddCommand& command, Progress& progress) {
    const std::string shownInput = escaped(command.path);
    progress.now("opening " + shownInput);
    const auto inputPath = fs.toHost(command.path);
    InputFile input = openInput(inputPath, shownInput, progress);
    const std::string name = inputPath.filename().string();
    progress.now("storing the name " + escaped(name));
    if (!isSafeFileName(name)) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const std::string& shown = archivePath.shown;
    ArchiveLock lock(archivePath.host, shown, progress);
    progress.now("opening " + shown);
    const ArchiveFile archive(lock.fd(), shown, progress);
    const auto same = archive.findChecked(name);
    progress.now("opening " + shown);
    ZipUpdate update(archive, lock, shown, progress);
    progress.now("adding " + escaped(name) + " to " + shown);
    // A member that differs only in case is the same file: it is replaced, keeping its
    // spelling, and any other spelling of it goes.
    std::optional<std::uint64_t> replaced;
    if (!same.empty()) {
        replaced = preferred(same, name).index;
    }
    const std::string result =
        (replaced ? "replaced " + escaped(preferred(same, name).record.name) + " in "
                  : "added " + escaped(name) + " to ") +
        shown + "\n";
    update.store(name, input.release(), replaced);
    for (const auto& member : same) {
        if (member.index != replaced) {
            update.remove(member.index);
        }
    }
    update.commit();
    return result;
}

std::string deleteMember(const dos::FileSystem& fs, const DeleteCommand& command,
                         Progress& progress) {
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const std::string& shown = archivePath.shown;
    const std::string member = escaped(command.member);
    if (!isPresent(archivePath.host)) {
        return shown + " does not exist; " + member + " is not in it\n";
    }
    ArchiveLock lock(archivePath.host, shown, progress);
    progress.now("opening " + shown);
    const ArchiveFile archive(lock.fd(), shown, progress);
    if (archive.find(command.member).empty()) {
        return member + " is not in " + shown + "; nothing deleted\n";
    }
    const auto same = archive.findChecked(command.member);
    progress.now("opening " + shown);
    ZipUpdate update(archive, lock, shown, progress);
    progress.now("deleting " + member + " from " + shown);
    for (const auto& found : same) {
        update.remove(found.index);
    }
    update.commit();
    return "deleted " + member + " from " + shown + "\n";
}

}  // namespace archivers
