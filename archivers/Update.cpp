#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "archivers/AddedFiles.h"
#include "archivers/Append.h"
#include "archivers/AppendRepair.h"
#include "archivers/ArchiveArgument.h"
#include "archivers/ArchiveFile.h"
#include "archivers/ArchiveLock.h"
#include "archivers/ArchiveNames.h"
#include "archivers/ArchiveRewrite.h"
#include "archivers/InputFile.h"
#include "archivers/NewArchive.h"
#include "archivers/Operations.h"
#include "archivers/Reason.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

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

// The archive under its lock as an update finds it: a stopped append settled, a killed
// rewrite's temporaries removed.
void prepare(const ArchiveLock& lock, Progress& progress) {
    (void)settleAppend(lock, Settler::updater, progress);
    removeLeftovers(lock);
}

// The archive open for writing, when an append may write into it: a file that refuses it
// (read-only, immutable) is replaced by a rewrite, as it always was.
[[nodiscard]] std::optional<dos::Fd> appendWriter(const ArchiveLock& lock) {
    dos::Fd writer = lock.openForWriting();
    if (writer.valid()) {
        return writer;
    }
    if (errno == EACCES || errno == EPERM) {
        return std::nullopt;
    }
    dos::throwErrno(errno);
}

// The bytes the archive's disk has free for this user.
[[nodiscard]] std::uint64_t freeSpace(const ArchiveLock& lock) {
    struct statvfs disk {};
    if (::fstatvfs(lock.fd(), &disk) != 0) {
        return UINT64_MAX;  // unknown: as if there were room
    }
    return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

// Adds the input by a rewrite, or replaces the member of that name: of those that differ only
// in case, the one preferred keeps its place and spelling, the others go.
[[nodiscard]] std::string rewriteWith(const ArchiveFile& archive, ArchiveLock& lock,
                                      const InputFile& input, const std::string& name,
                                      const std::vector<FoundMember>& same,
                                      const std::string& shown, Progress& progress) {
    const auto layout = archive.checkedLayout();
    const AddedFiles added(input, name);
    Rewrite rewrite;
    rewrite.added = &added;
    std::string result = "added " + escaped(name) + " to " + shown + "\n";
    if (!same.empty()) {
        rewrite.added = nullptr;
        rewrite.input = &input;
        const FoundMember& kept = preferred(same, name);
        rewrite.replaced = kept.index;
        result = "replaced " + escaped(kept.record.name) + " in " + shown + "\n";
        for (const auto& found : same) {
            if (found.index != kept.index) {
                rewrite.removed.insert(found.index);
            }
        }
    }
    rewriteArchive(archive, lock, layout, rewrite, shown, progress);
    return result;
}

// A list adds new members only: a name the archive holds already (without regard to case) is
// refused, so that one run never both replaces and adds.
void requireNewNames(const ArchiveFile& archive, const AddedFiles& added, const std::string& shown,
                     Progress& progress) {
    std::vector<std::string> held;
    CentralDirectory members = archive.directory();
    while (const std::optional<MemberRecord> member = members.next()) {
        held.push_back(dos::nameKey(member->name));
    }
    std::sort(held.begin(), held.end());
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (std::binary_search(held.begin(), held.end(), dos::nameKey(added.name(i)))) {
            progress.now(named(escaped(added.name(i))) + " is in " + named(shown) + " already");
            throw dos::DosError(dos::ErrorCode::FileAlreadyExists);
        }
    }
}

}  // namespace

std::string addFile(const dos::FileSystem& fs, const AddCommand& command, Progress& progress) {
    const std::string shownInput = escaped(command.path);
    progress.now("opening " + named(shownInput));
    const auto inputPath = hostPathOf(fs, command.path, progress);
    const InputFile input(inputPath, shownInput, progress);
    const std::string name = inputPath.filename().string();
    progress.now("storing the name " + named(escaped(name)));
    if (!isSafeFileName(name)) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const std::string& shown = archivePath.shown;
    ArchiveLock lock(archivePath.host, shown, progress);
    prepare(lock, progress);
    progress.now("opening " + named(shown));
    const ArchiveFile archive(lock.fd(), shown, progress, ArchiveFile::Mapped{});
    const Lookup lookup = archive.survey(name);
    const auto inputSize = static_cast<std::uint64_t>(input.status().st_size);
    // Offsets that leave out a prefix are counted again only by a rewrite, and the archive added
    // to itself is read from the old file, which only a rewrite leaves alone.
    const bool itself = input.status().st_dev == archive.status().st_dev &&
                        input.status().st_ino == archive.status().st_ino;
    if (!itself && archive.end().prefix == 0 &&
        appendSuits(archive, lookup, inputSize, freeSpace(lock))) {
        if (const auto writer = appendWriter(lock)) {
            appendMembers(lock, archive, *writer, AddedFiles(input, name), shown, progress);
            return "added " + escaped(name) + " to " + shown + "\n";
        }
    }
    return rewriteWith(archive, lock, input, name, lookup.found, shown, progress);
}

std::string addFiles(const dos::FileSystem& fs, const AddListCommand& command, Progress& progress) {
    const AddedFiles added(fs, command.list, progress);
    const auto archivePath = resolveArchive(fs, command.archive, progress);
    const std::string& shown = archivePath.shown;
    ArchiveLock lock(archivePath.host, shown, progress);
    prepare(lock, progress);
    progress.now("opening " + named(shown));
    const ArchiveFile archive(lock.fd(), shown, progress, ArchiveFile::Mapped{});
    requireNewNames(archive, added, shown, progress);
    std::uint64_t inputSize = 0;
    for (std::size_t i = 0; i < added.size(); ++i) {
        inputSize += added.sizeOf(i);
    }
    const std::string result = "added " + std::to_string(added.size()) +
                               (added.size() == 1 ? " file to " : " files to ") + shown + "\n";
    if (added.size() == 0) {
        return result;
    }
    // As for one file: a prefix, or the archive among the files, takes a rewrite.
    if (!added.holds(archive.status()) && archive.end().prefix == 0 &&
        appendSuits(archive, Lookup{}, inputSize, freeSpace(lock))) {
        if (const auto writer = appendWriter(lock)) {
            appendMembers(lock, archive, *writer, added, shown, progress);
            return result;
        }
    }
    Rewrite rewrite;
    rewrite.added = &added;
    rewriteArchive(archive, lock, archive.checkedLayout(), rewrite, shown, progress);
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
    prepare(lock, progress);
    progress.now("opening " + named(shown));
    const ArchiveFile archive(lock.fd(), shown, progress, ArchiveFile::Mapped{});
    const auto found = archive.find(command.member);
    if (found.empty()) {
        return member + " is not in " + shown + "; nothing deleted\n";
    }
    const auto layout = archive.checkedLayout();
    progress.now("deleting " + named(member) + " from " + named(shown));
    // The rewrite also compacts away what appends left between the members.
    Rewrite rewrite;
    for (const auto& same : found) {
        rewrite.removed.insert(same.index);
    }
    rewriteArchive(archive, lock, layout, rewrite, shown, progress);
    return "deleted " + member + " from " + shown + "\n";
}

bool compactArchive(const std::filesystem::path& archivePath, const std::string& shown,
                    Progress& progress) {
    ArchiveLock lock(archivePath, shown, progress, ArchiveLock::Missing::absent);
    if (!lock.exists()) {
        return false;
    }
    prepare(lock, progress);
    const ArchiveFile archive(lock.fd(), shown, progress, ArchiveFile::Mapped{});
    if (!archive.holdsOldDirectories()) {
        return false;
    }
    rewriteArchive(archive, lock, archive.checkedLayout(), Rewrite{}, shown, progress);
    return true;
}

}  // namespace archivers
