/*
 * Adds, deletes, extracts and lists archive members, each in one function that resolves its DOS
 * paths, opens a ZipArchive and returns the text to print. The two that change the archive open it
 * in update mode, look members up by name to get their indices, change them by index and end with
 * commit; the other two open it for reading. A step is given to progress before it runs, so an
 * exception leaves behind the name of the step it broke. Nothing is caught here: a DosError goes
 * straight to the caller.
 */
#include "archivers/Operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "archivers/ArchiveNames.h"
#include "archivers/Extraction.h"
#include "archivers/ZipArchive.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

// Closes the stream and, with it, the descriptor that fdopen took over. unique_ptr does not call
// this for a null pointer.
struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, CloseFile>;

// The file to add, opened once: the file that was checked is the file the archive reads.
[[nodiscard]] InputFile openInput(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        dos::throwErrno(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may overwrite errno, so the reason is kept before the descriptor goes.
        const int err = errno;
        ::close(fd);
        dos::throwErrno(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw dos::DosError(dos::ErrorCode::PathFileAccessError);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor, and fclose closes both; when fdopen fails the
    // descriptor still has to be closed by hand.
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int err = errno;
        ::close(fd);
        dos::throwErrno(err);
    }
    return InputFile(file);
}

// lstat does not follow links, so a symbolic link counts as present even when its target is gone.
// Only ENOENT means absent: any other error, such as a directory that may not be searched, is
// thrown and not mistaken for a missing archive.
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

struct ArchiveArgument {
    std::string shown;  // as given, with the default extension, escaped
    std::filesystem::path host;
};

[[nodiscard]] ArchiveArgument resolveArchive(const dos::FileSystem& fs, const std::string& arg,
                                             Progress& progress) {
    const std::string name = withDefaultExtension(arg);
    // host is filled in only after the step is set, since toHost may throw and the step needs the
    // shown name.
    ArchiveArgument archive{escaped(name), {}};
    progress.now("finding " + archive.shown);
    archive.host = fs.toHost(name);
    // Set for the caller, which opens the archive next: a failure there is then reported under
    // this step.
    progress.now("opening " + archive.shown);
    return archive;
}

}  // namespace

std::string addFile(const dos::FileSystem& fs, const AddCommand& command, Progress& progress) {
    progress.now("opening " + escaped(command.path));
    const auto inputPath = fs.toHost(command.path);
    // Opened before the archive is, so an input that is missing or not a regular file ends the run
    // before the archive is touched.
    InputFile input = openInput(inputPath);
    const std::string name = inputPath.filename().string();
    progress.now("storing the name " + escaped(name));
    if (!isSafeFileName(name)) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    ZipArchive archive(archivePath.host, ZipArchive::Mode::update);
    const auto same = archive.find(name);
    progress.now("adding " + escaped(name) + " to " + archivePath.shown);
    std::optional<std::uint64_t> replaced;
    if (!same.empty()) {
        replaced = same.front();
    }
    // Built before store and remove run, while the index still stands for the member as found;
    // returned only once commit has come back.
    const std::string result = (replaced ? "replaced " + escaped(archive.nameAt(*replaced)) + " in "
                                         : "added " + escaped(name) + " to ") +
                               archivePath.shown + "\n";
    // release hands the stream over: from here on input no longer closes it.
    archive.store(name, input.release(), replaced);
    // Starts at 1 because the first match is the one replaced. With matches 2, 5 and 7, member 2
    // is replaced and 5 and 7 are removed.
    for (std::size_t i = 1; i < same.size(); ++i) {
        archive.remove(same[i]);
    }
    archive.commit();
    return result;
}

std::string deleteMember(const dos::FileSystem& fs, const DeleteCommand& command,
                         Progress& progress) {
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const std::string member = escaped(command.member);
    if (!isPresent(archivePath.host)) {
        return archivePath.shown + " does not exist; " + member + " is not in it\n";
    }
    ZipArchive archive(archivePath.host, ZipArchive::Mode::update);
    const auto same = archive.find(command.member);
    if (same.empty()) {
        return member + " is not in " + archivePath.shown + "; nothing deleted\n";
    }
    progress.now("deleting " + member + " from " + archivePath.shown);
    // The indices were all found before the first removal, so the loop relies on remove leaving
    // the numbering of the others alone.
    for (const auto index : same) {
        archive.remove(index);
    }
    archive.commit();
    return "deleted " + member + " from " + archivePath.shown + "\n";
}

std::string extractFile(const dos::FileSystem& fs, const ExtractCommand& command,
                        Progress& progress) {
    const std::string shownDirectory = command.directory.empty()
                                           ? std::string("the current directory")
                                           : escaped(command.directory);
    progress.now("finding " + shownDirectory);
    const auto directory = command.directory.empty() ? fs.hostCwd() : fs.toHost(command.directory);
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const ZipArchive archive(archivePath.host, ZipArchive::Mode::read);
    progress.now("finding " + escaped(command.member) + " in " + archivePath.shown);
    const auto same = archive.find(command.member);
    // Unlike in deleteMember, a member that is not there is a failure: there is nothing to write.
    if (same.empty()) {
        throw dos::DosError(dos::ErrorCode::FileNotFound);
    }
    const Existing existing = command.overwrite ? Existing::replace : Existing::keep;
    const auto name = extractMember(archive, same.front(), directory, existing, progress);
    return "extracted " + escaped(name) + " into " + shownDirectory + "\n";
}

std::string listMembers(const dos::FileSystem& fs, const ListCommand& command, Progress& progress) {
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const ZipArchive archive(archivePath.host, ZipArchive::Mode::read);
    std::string names;
    for (std::uint64_t i = 0; i < archive.memberCount(); ++i) {
        names += escaped(archive.nameAt(i));
        names += '\n';
    }
    return names;
}

}  // namespace archivers
