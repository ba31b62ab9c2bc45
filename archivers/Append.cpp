#include "archivers/Append.h"

#include <unistd.h>

#include <cerrno>

#include "archivers/AppendIntent.h"
#include "archivers/ArchiveNames.h"
#include "archivers/Interruptions.h"
#include "archivers/MemberCompression.h"
#include "archivers/Reason.h"
#include "archivers/ZipWriting.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

void writeAt(int fd, std::string_view bytes, std::uint64_t at) {
    dos::writeAllAt(fd, static_cast<std::int64_t>(at), bytes);
}

[[nodiscard]] std::string_view textOf(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// After the member: the old directory as it lies, the member's record, and the end records with
// the old comment. Returns the archive's new length.
[[nodiscard]] std::uint64_t writeDirectory(int fd, const ArchiveFile& archive,
                                           const NewMember& member) {
    const DirectoryEnd& end = archive.end();
    const std::uint64_t directoryAt =
        member.localOffset + localHeaderBytes(member).size() + member.compressedSize;
    const std::string record = centralRecordBytes(member);
    const std::string_view comment =
        textOf(archive.bytes().subspan(end.endsAt - end.commentSize, end.commentSize));
    const std::string tail =
        record + endRecordBytes(end.entries + 1, directoryAt, end.size + record.size(), comment);
    writeAt(fd, textOf(archive.bytes().subspan(end.offset, end.size)), directoryAt);
    writeAt(fd, tail, directoryAt + end.size);
    return directoryAt + end.size + tail.size();
}

}  // namespace

bool appendSuits(const ArchiveFile& archive, const Lookup& lookup, std::uint64_t inputSize,
                 std::uint64_t freeBytes) {
    const std::uint64_t size = archive.bytes().size();
    const DirectoryEnd& end = archive.end();
    if (!lookup.found.empty() || end.entries == 0) {
        return false;
    }
    const std::uint64_t leftBehind = size - end.offset;  // the old directory and end records
    // What a rewrite needs beside the old archive, with room for the directory's growth.
    const std::uint64_t rewriteNeeds = size + inputSize + inputSize / 64 + (1 << 20);
    return 3 * (lookup.gaps + leftBehind) <= size || freeBytes < rewriteNeeds;
}

void appendMember(const ArchiveLock& lock, const ArchiveFile& archive, const dos::Fd& writer,
                  const InputFile& input, std::string_view name, const std::string& shown,
                  Progress& progress) {
    const std::uint64_t oldLength = archive.bytes().size();
    progress.now("noting the append to " + named(shown));
    recordIntent(lock.directoryFd(), lock.name(),
                 {oldLength, static_cast<std::uint64_t>(archive.status().st_ino)});
    AppendGuard guard(writer.get(), oldLength, lock.directoryFd(), intentName(lock.name()));

    progress.now("adding " + named(escaped(name)) + " to " + named(shown));
    const NewMember member =
        writeNewMember(writer.get(), oldLength, input, name, nameFlags(name), progress);
    const std::uint64_t length = writeDirectory(writer.get(), archive, member);
    // A member stored after all leaves deflated bytes past the new end.
    if (::ftruncate(writer.get(), static_cast<off_t>(length)) != 0) {
        dos::throwErrno(errno);
    }
    progress.now("syncing " + named(shown) + " to the disk");
    if (::fdatasync(writer.get()) != 0) {
        dos::throwErrno(errno);
    }
    // The point of no return: the new end record is on the disk.
    if (const int err = guard.commit(); err != 0) {
        progress.note("removing the intent beside " + shown + ": " +
                      dos::errorText(dos::errorFromErrno(err)) + " (the member is added)");
    }
}

}  // namespace archivers
