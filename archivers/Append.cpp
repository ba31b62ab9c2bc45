#include "archivers/Append.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <optional>
#include <string>

#include "archivers/AddedFiles.h"
#include "archivers/AppendIntent.h"
#include "archivers/ArchiveNames.h"
#include "archivers/Interruptions.h"
#include "archivers/MemberCompression.h"
#include "archivers/Reason.h"
#include "archivers/SavedDirectory.h"
#include "archivers/ZipWriting.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

// The most a ZIP64 end record and its locator add to the end record.
constexpr std::uint64_t zip64EndRecords = Zip64EndRecord::fixedSize + Zip64Locator::fixedSize;
// The most a new member's local header holds beyond its name: a ZIP64 block of its sizes.
constexpr std::uint64_t localBeyondName = LocalHeader::fixedSize + zip64BlockSize(2);
// The most a new member's central record holds beyond its name: a ZIP64 block of three fields.
constexpr std::uint64_t recordBeyondName = CentralRecord::fixedSize + zip64BlockSize(3);
// Up to this many bytes, where the new archive reaches past the old end is written (with zeros)
// before the first sync, which commits the file's new blocks anyway: the second then finds the
// blocks in place and flushes data alone, without a commit of its own. Beyond it the zeros cost
// more than the commit they save.
constexpr std::uint64_t filledAhead = 64 * 1024;

void writeAt(int fd, std::string_view bytes, std::uint64_t at) {
    dos::writeAllAt(fd, static_cast<std::int64_t>(at), bytes);
}

void copyAt(int fd, std::uint64_t from, std::uint64_t to, std::uint64_t size) {
    if (!copyWithin(fd, from, to, size)) {
        dos::throwErrno(errno);
    }
}

void syncData(int fd) {
    if (::fdatasync(fd) != 0) {
        dos::throwErrno(errno);
    }
}

[[nodiscard]] std::string_view textOf(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

[[nodiscard]] std::uint32_t crcOf(Bytes bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

// The intent of appending the files: the old directory saved past the furthest the new archive
// can reach, the files as large as they were when they were looked at.
[[nodiscard]] AppendIntent intentFor(const ArchiveFile& archive, const AddedFiles& added) {
    const Bytes bytes = archive.bytes();
    const DirectoryEnd& end = archive.end();
    AppendIntent intent;
    intent.oldLength = bytes.size();
    intent.inode = static_cast<std::uint64_t>(archive.status().st_ino);
    intent.directoryAt = end.offset;
    intent.recordsSize = end.size;
    intent.entries = end.entries;
    intent.endsAt = end.endsAt;
    // The tail read once: its CRC from those of its parts.
    intent.recordsCrc = crcOf(bytes.subspan(end.offset, end.size));
    intent.afterEndCrc = crcOf(bytes.subspan(end.endsAt));
    const Bytes ends = bytes.subspan(end.offset + end.size, end.endsAt - end.offset - end.size);
    intent.tailCrc = static_cast<std::uint32_t>(crc32_combine(
        crc32_combine(intent.recordsCrc, crcOf(ends), static_cast<z_off_t>(ends.size())),
        intent.afterEndCrc, static_cast<z_off_t>(bytes.size() - end.endsAt)));
    std::uint64_t members = 0;  // their local headers and data
    std::uint64_t records = 0;
    for (std::size_t i = 0; i < added.size(); ++i) {
        const std::uint64_t name = added.name(i).size();
        members += localBeyondName + name + storedBound(added.sizeOf(i));
        records += recordBeyondName + name;
    }
    const std::uint64_t furthest = end.offset + members + end.size + records + zip64EndRecords +
                                   (bytes.size() - end.recordsAt);
    intent.savedAt = savedPlace(furthest);
    return intent;
}

}  // namespace

bool appendSuits(const ArchiveFile& archive, const Lookup& lookup, std::uint64_t inputSize,
                 std::uint64_t freeBytes) {
    const std::uint64_t size = archive.bytes().size();
    if (!lookup.found.empty() || archive.end().entries == 0) {
        return false;
    }
    // An archive that an earlier layout's appends left directories in is compacted by a rewrite,
    // unless the disk has no room for a rewritten archive beside the old one.
    const std::uint64_t rewriteNeeds = size + inputSize + inputSize / 64 + (1 << 20);
    return !archive.holdsOldDirectories() || freeBytes < rewriteNeeds;
}

void appendMembers(const ArchiveLock& lock, const ArchiveFile& archive, const dos::Fd& writer,
                   const AddedFiles& added, const std::string& shown, Progress& progress) {
    const int fd = writer.get();
    const DirectoryEnd& end = archive.end();
    const std::string comment(
        textOf(archive.bytes().subspan(end.endsAt - end.commentSize, end.commentSize)));
    const AppendIntent intent = intentFor(archive, added);
    progress.now("noting the append to " + named(shown));
    if (const auto found = findIntent(lock.directoryFd(), lock.name());
        found && !found->notAFile.empty()) {
        progress.now(escaped(intentName(lock.name())) + " is " + found->notAFile +
                     ", not an intent");
        throw dos::DosError(dos::ErrorCode::PathFileAccessError);
    }
    // The intent and the guard that removes it as one step: an interruption in between would
    // leave the intent behind.
    std::optional<AppendGuard> guard;
    withInterruptionsBlocked([&] {
        recordIntent(lock.directoryFd(), lock.name(), intent);
        guard.emplace(fd, intent, lock.directoryFd(), intentName(lock.name()));
    });

    progress.now("saving the directory of " + named(shown));
    copyAt(fd, intent.directoryAt, intent.savedAt, intent.tailSize());
    writeAt(fd, savedTrailerBytes(intent), intent.savedAt + intent.tailSize());
    if (const std::uint64_t ahead = intent.savedAt - intent.oldLength; ahead <= filledAhead) {
        writeAt(fd, std::string(static_cast<std::size_t>(ahead), '\0'), intent.oldLength);
    }
    syncData(fd);
    guard->writingOver();

    // The members one after another over the old directory, their records kept for the new one.
    std::uint64_t directoryAt = intent.directoryAt;
    std::string records;
    added.forEach(progress, [&](const InputFile& input, std::string_view name) {
        progress.now("adding " + named(escaped(name)) + " to " + named(shown));
        const WrittenMember written =
            writeNewMember(fd, directoryAt, input, name, nameFlags(name), progress);
        directoryAt = written.end;
        records += centralRecordBytes(written.record);
    });
    copyAt(fd, intent.savedAt, directoryAt, intent.recordsSize);
    const std::string ends = records + endRecordBytes(intent.entries + added.size(), directoryAt,
                                                      intent.recordsSize + records.size(), comment);
    const std::uint64_t endsAt = directoryAt + intent.recordsSize + ends.size();
    writeAt(fd, ends, directoryAt + intent.recordsSize);
    // Whatever followed the old end record follows the new one.
    const std::uint64_t after = intent.oldLength - intent.endsAt;
    copyAt(fd, intent.savedAt + (intent.endsAt - intent.directoryAt), endsAt, after);
    const std::uint64_t length = endsAt + after;
    writeAt(fd, newEndBytes(length), newEndAt(intent));
    progress.now("syncing " + named(shown) + " to the disk");
    syncData(fd);
    // The point of no return: the new archive is on the disk. The intent goes before the saved
    // copy is cut away, so that a copy the disk keeps is always found.
    if (const int err = guard->commit(); err != 0) {
        progress.note("removing the intent beside " + shown + ": " +
                      dos::errorText(dos::errorFromErrno(err)) + " (the member is added)");
    }
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
        progress.note("cutting the saved directory off " + shown + ": " +
                      dos::errorText(dos::errorFromErrno(errno)) +
                      " (the member is added; the next run cuts it)");
    }
}

}  // namespace archivers
