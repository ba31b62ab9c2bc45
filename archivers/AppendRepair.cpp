#include "archivers/AppendRepair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "archivers/ArchiveNames.h"
#include "archivers/MappedFile.h"
#include "archivers/MemberData.h"
#include "archivers/Reason.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

// The end of the archive whose bytes these are, when an end record ends them exactly.
[[nodiscard]] std::optional<DirectoryEnd> exactEnd(Bytes bytes) {
    try {
        const DirectoryEnd end = findDirectoryEnd(bytes);
        if (end.endsAt == bytes.size() && end.entries > 0) {
            return end;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// An appended member's local header says what its record says, flags and version too (the
// check an update makes allows what other archivers write).
[[nodiscard]] bool sameAsRecord(Bytes header, const MemberRecord& record) {
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(header[at] | header[at + 1] << 8);
    };
    return u16(4) == record.versionNeeded && u16(6) == record.flags;
}

// Every record after the old ones names a member at or past the old length whose header and
// data check.
[[nodiscard]] bool appendedMembersCheck(Bytes archive, const DirectoryEnd& end,
                                        std::uint64_t oldEntries, std::uint64_t oldLength) {
    try {
        CentralDirectory records(archive, end);
        for (std::uint64_t index = 0; const auto record = records.next(); ++index) {
            if (index < oldEntries) {
                continue;
            }
            if (record->localOffset < oldLength || record->encrypted() ||
                (record->method != 0 && record->method != 8)) {
                return false;
            }
            checkLocalHeader(archive.subspan(record->localOffset), end, *record);
            if (!sameAsRecord(archive.subspan(record->localOffset), *record)) {
                return false;
            }
            const StoredMember stored = memberData(archive, end, *record);
            (void)readMember(stored.data, stored.place.record,
                             [](const unsigned char*, std::size_t) { return true; });
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void throwUnlessReader(Settler settler, int err) {
    if (settler == Settler::updater) {
        dos::throwErrno(err);
    }
}

// The intent beside the locked archive, the archive's length, and the verdict on the two.
struct Judgement {
    std::optional<FoundIntent> found;
    std::uint64_t length = 0;
    AppendVerdict verdict = AppendVerdict::stale;
};

[[nodiscard]] Judgement judge(const ArchiveLock& lock, Progress& progress) {
    Judgement judged{findIntent(lock.directoryFd(), lock.name())};
    struct stat st {};
    if (::fstat(lock.fd(), &st) != 0) {
        dos::throwErrno(errno);
    }
    judged.length = static_cast<std::uint64_t>(st.st_size);
    if (judged.found && S_ISREG(st.st_mode)) {
        progress.now("looking at a stopped append to " + named(escaped(lock.name())));
        const MappedFile mapping(lock.fd(), static_cast<std::size_t>(judged.length));
        judged.verdict = judgeAppend(mapping.bytes(), st.st_ino, judged.found->intent);
    }
    return judged;
}

}  // namespace

AppendVerdict judgeAppend(Bytes archive, std::uint64_t inode,
                          const std::optional<AppendIntent>& intent) {
    if (!intent || intent->inode != inode || intent->oldLength > archive.size()) {
        return AppendVerdict::stale;
    }
    const std::uint64_t oldLength = intent->oldLength;
    const auto old = exactEnd(archive.first(oldLength));
    if (!old) {
        return AppendVerdict::stale;
    }
    if (oldLength == archive.size()) {
        return AppendVerdict::cutBack;  // nothing was appended: there is nothing to cut
    }
    // The old archive's comment may have been cut before the append; the append writes a
    // whole one.
    const auto now = exactEnd(archive);
    if (!now || now->commentCut || now->entries <= old->entries || now->offset < oldLength ||
        now->size < old->size ||
        !std::equal(archive.begin() + static_cast<std::ptrdiff_t>(old->offset),
                    archive.begin() + static_cast<std::ptrdiff_t>(old->offset + old->size),
                    archive.begin() + static_cast<std::ptrdiff_t>(now->offset))) {
        return AppendVerdict::cutBack;
    }
    return appendedMembersCheck(archive, *now, old->entries, oldLength) ? AppendVerdict::keep
                                                                        : AppendVerdict::cutBack;
}

Settling judgeStoppedAppend(const ArchiveLock& lock, Progress& progress) {
    const Judgement judged = judge(lock, progress);
    if (!judged.found) {
        return {std::nullopt, judged.length};
    }
    return {judged.verdict, judged.verdict == AppendVerdict::cutBack
                                ? judged.found->intent->oldLength
                                : judged.length};
}

Settling settleAppend(const ArchiveLock& lock, Settler settler, Progress& progress) {
    const Judgement judged = judge(lock, progress);
    if (!judged.found) {
        return {std::nullopt, judged.length};
    }
    progress.now("settling a stopped append to " + named(escaped(lock.name())));
    if (judged.verdict == AppendVerdict::keep && ::fsync(lock.fd()) != 0) {
        // Not on the disk yet, so not kept: the reader's view is the old archive.
        throwUnlessReader(settler, errno);
        return {judged.verdict, judged.found->intent->oldLength};
    }
    std::uint64_t whole = judged.length;
    if (judged.verdict == AppendVerdict::cutBack) {
        whole = judged.found->intent->oldLength;
        if (whole != judged.length) {
            const dos::Fd writer = lock.openForWriting();
            if (!writer.valid() || ::ftruncate(writer.get(), static_cast<off_t>(whole)) != 0 ||
                ::fdatasync(writer.get()) != 0) {
                throwUnlessReader(settler, errno);
                return {judged.verdict, whole};
            }
        }
    }
    if (const int err = removeIntent(lock.directoryFd(), lock.name()); err != 0) {
        throwUnlessReader(settler, err);
    }
    return {judged.verdict, whole};
}

}  // namespace archivers
