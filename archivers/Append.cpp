#include "archivers/Append.h"

#include <sys/stat.h>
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

constexpr std::uint64_t no32 = 0xffffffff;

void writeAt(int fd, std::string_view bytes, std::uint64_t at) {
    dos::writeAllAt(fd, static_cast<std::int64_t>(at), bytes);
}

[[nodiscard]] std::string_view textOf(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The new member's fields that do not depend on its data.
[[nodiscard]] NewMember describe(const InputFile& input, std::string_view name, std::uint64_t at) {
    const struct stat& st = input.status();
    NewMember member;
    member.name = name;
    member.flags = nameFlags(name);
    const DosTime time = dosTimeOf(st.st_mtime);
    member.dosTime = time.time;
    member.dosDate = time.date;
    member.localOffset = at;
    member.externalAttributes = unixAttributes(st.st_mode);
    member.wideLocal = static_cast<std::uint64_t>(st.st_size) >= no32;
    return member;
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
    const DirectoryEnd& end = archive.end();
    progress.now("noting the append to " + named(shown));
    recordIntent(lock.directoryFd(), lock.name(),
                 {oldLength, static_cast<std::uint64_t>(archive.status().st_ino)});
    AppendGuard guard(writer.get(), oldLength, lock.directoryFd(), intentName(lock.name()));

    progress.now("adding " + named(escaped(name)) + " to " + named(shown));
    NewMember member = describe(input, name, oldLength);
    const std::size_t headerSize = localHeaderBytes(member).size();
    writeAt(writer.get(), localHeaderBytes(member), oldLength);
    const WrittenData data = writeMemberData(input, writer.get(), oldLength + headerSize, progress);
    if (!member.wideLocal && data.size >= no32) {
        // The file grew past 4 GB while it was read: its header has no room for the size.
        throw dos::DosError(dos::ErrorCode::Overflow);
    }
    member.method = data.method;
    member.crc = data.crc;
    member.size = data.size;
    member.compressedSize = data.compressedSize;
    writeAt(writer.get(), localHeaderBytes(member), oldLength);

    const std::uint64_t directoryAt = oldLength + headerSize + data.compressedSize;
    const Bytes oldDirectory = archive.bytes().subspan(end.offset, end.size);
    const std::string record = centralRecordBytes(member);
    const std::string_view comment =
        textOf(archive.bytes().subspan(end.endsAt - end.commentSize, end.commentSize));
    const std::string tail =
        record + endRecordBytes(end.entries + 1, directoryAt, end.size + record.size(), comment);
    writeAt(writer.get(), textOf(oldDirectory), directoryAt);
    writeAt(writer.get(), tail, directoryAt + end.size);
    // A member stored after all leaves deflated bytes past the new end.
    if (::ftruncate(writer.get(), static_cast<off_t>(directoryAt + end.size + tail.size())) != 0) {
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
