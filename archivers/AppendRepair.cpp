#include "archivers/AppendRepair.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "archivers/ArchiveNames.h"
#include "archivers/Interruptions.h"
#include "archivers/MappedFile.h"
#include "archivers/MemberData.h"
#include "archivers/Reason.h"
#include "archivers/SavedDirectory.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

// The end of the archive whose bytes these are, when an end record ends them exactly.
[[nodiscard]] std::optional<DirectoryEnd> exactEnd(Bytes bytes) {
    try {
        const DirectoryEnd end = findDirectoryEnd(bytes);
        // A comment length that stops short of the last byte means something follows the archive.
        // One without members is refused as well: appendSuits never chooses an append for it.
        if (end.endsAt == bytes.size() && end.entries > 0) {
            return end;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

[[nodiscard]] std::uint32_t crcOf(Bytes bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

// An appended member's local header says what its record says, flags and version too (the
// check an update makes allows what other archivers write).
[[nodiscard]] bool sameAsRecord(Bytes header, const MemberRecord& record) {
    const auto local = readRecord<LocalHeader>(header, 0);
    return local && local->versionNeeded == record.versionNeeded && local->flags == record.flags;
}

// Every record after the old ones names a member at or past from whose header and data check.
[[nodiscard]] bool appendedMembersCheck(Bytes archive, const DirectoryEnd& end,
                                        std::uint64_t oldEntries, std::uint64_t from) {
    try {
        CentralDirectory records(archive, end);
        for (std::uint64_t index = 0; const auto record = records.next(); ++index) {
            if (index < oldEntries) {
                continue;
            }
            if (record->localOffset < from || record->encrypted() ||
                (record->method != storedMethod && record->method != deflatedMethod)) {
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

// What settling does to the file, and what the archive is afterwards.
enum class Action {
    none,      // the archive is as it stays
    truncate,  // cut to the view's length
    restore,   // the saved directory written back, then cut to the view's length
};

struct Decision {
    AppendVerdict verdict = AppendVerdict::stale;
    ArchiveView view;
    Action action = Action::none;
};

[[nodiscard]] ArchiveView whole(Bytes archive) {
    return {archive.size(), 0, std::nullopt};
}

// An append of the earlier layout wrote past the old end and never over a byte before it.
[[nodiscard]] Decision decidePastTheEnd(Bytes archive, const AppendIntent& intent) {
    const std::uint64_t oldLength = intent.oldLength;
    const auto old = exactEnd(archive.first(oldLength));
    if (!old) {
        return {AppendVerdict::stale, whole(archive)};
    }
    const Decision cutBack{AppendVerdict::cutBack, {oldLength, 0, std::nullopt}, Action::truncate};
    if (oldLength == archive.size()) {
        return cutBack;  // nothing was appended: there is nothing to cut
    }
    // The old archive's comment may have been cut before the append; the append writes a
    // whole one.
    const auto now = exactEnd(archive);
    if (!now || now->commentCut || now->entries <= old->entries || now->offset < oldLength ||
        now->size < old->size ||
        !std::equal(archive.begin() + static_cast<std::ptrdiff_t>(old->offset),
                    archive.begin() + static_cast<std::ptrdiff_t>(old->offset + old->size),
                    archive.begin() + static_cast<std::ptrdiff_t>(now->offset))) {
        return cutBack;
    }
    return appendedMembersCheck(archive, *now, old->entries, oldLength)
               ? Decision{AppendVerdict::keep, whole(archive)}
               : cutBack;
}

// Whether the first length bytes are the archive the append meant to leave.
[[nodiscard]] bool newArchiveChecks(Bytes archive, std::uint64_t length,
                                    const AppendIntent& intent) {
    if (length > archive.size()) {
        return false;
    }
    const Bytes bytes = archive.first(length);
    const std::uint64_t after = intent.oldLength - intent.endsAt;
    DirectoryEnd end;
    try {
        end = findDirectoryEnd(bytes);
    } catch (const std::exception&) {
        return false;
    }
    return end.endsAt + after == length && crcOf(bytes.subspan(end.endsAt)) == intent.afterEndCrc &&
           end.entries > intent.entries && end.offset > intent.directoryAt &&
           end.size >= intent.recordsSize &&
           crcOf(bytes.subspan(end.offset, intent.recordsSize)) == intent.recordsCrc &&
           appendedMembersCheck(bytes, end, intent.entries, intent.directoryAt);
}

[[nodiscard]] Decision decide(Bytes archive, std::uint64_t inode,
                              const std::optional<AppendIntent>& found) {
    const auto saved = savedTrailer(archive);
    if (!saved && (!found || found->inode != inode || found->oldLength > archive.size())) {
        return {AppendVerdict::stale, whole(archive)};
    }
    if (!saved && found->pastTheEnd()) {
        return decidePastTheEnd(archive, *found);
    }
    const AppendIntent& intent = saved ? *saved : *found;
    const std::uint64_t oldLength = intent.oldLength;
    // The new archive: where the note before the saved copy says it ends, or the whole file
    // once the copy is cut away (or cut short: then where its end record says).
    const std::optional<std::uint64_t> note = noteOfNewEnd(archive, intent);
    std::optional<std::uint64_t> newEnd = note    ? note
                                          : saved ? std::nullopt
                                                  : std::optional(archive.size());
    if (!note && !saved && !newArchiveChecks(archive, archive.size(), intent)) {
        try {
            newEnd = findDirectoryEnd(archive).endsAt + (intent.oldLength - intent.endsAt);
        } catch (const std::exception&) {
        }
    }
    if (newEnd && newArchiveChecks(archive, *newEnd, intent)) {
        return {AppendVerdict::keep,
                {*newEnd, 0, std::nullopt},
                *newEnd == archive.size() ? Action::none : Action::truncate};
    }
    const ArchiveView old{oldLength, 0, std::nullopt};
    if (crcOf(archive.subspan(intent.directoryAt, intent.tailSize())) == intent.tailCrc &&
        exactEnd(archive.first(intent.endsAt))) {
        return {AppendVerdict::cutBack, old, Action::truncate};
    }
    if (saved && crcOf(archive.subspan(intent.savedAt, intent.tailSize())) == intent.tailCrc) {
        return {AppendVerdict::cutBack,
                {oldLength, intent.directoryAt, intent.savedAt},
                Action::restore};
    }
    return {AppendVerdict::undecided, whole(archive)};
}

// Returns for a reader, so each caller must follow it with the result that the reader is to see.
void throwUnlessReader(Settler settler, int err) {
    if (settler == Settler::updater) {
        dos::throwErrno(err);
    }
}

// The intent beside the locked archive, the archive's length, and what settling would do.
struct Judgement {
    std::optional<FoundIntent> found;
    std::uint64_t length = 0;
    std::optional<Decision> decision;  // nullopt: no stopped append
};

[[nodiscard]] std::string shownIntent(const ArchiveLock& lock) {
    return escaped(intentName(lock.name()));
}

[[nodiscard]] Judgement judge(const ArchiveLock& lock, Progress& progress) {
    Judgement judged{findIntent(lock.directoryFd(), lock.name()), 0, std::nullopt};
    struct stat st {};
    if (::fstat(lock.fd(), &st) != 0) {
        dos::throwErrno(errno);
    }
    judged.length = static_cast<std::uint64_t>(st.st_size);
    const auto saved = S_ISREG(st.st_mode) ? savedTrailerOf(lock.fd()) : std::nullopt;
    const bool intent = judged.found && judged.found->intent;
    // What is no file (a directory, a FIFO, a link) cannot be an intent pkzip wrote: only an
    // append, which must write one there, stops at it.
    if (judged.found && !judged.found->notAFile.empty()) {
        judged.found.reset();
    }
    if (!intent && !saved) {
        return judged;
    }
    progress.now("looking at a stopped append to " + named(escaped(lock.name())));
    const MappedFile mapping(lock.fd(), static_cast<std::size_t>(judged.length));
    judged.decision =
        decide(mapping.bytes(), st.st_ino, intent ? judged.found->intent : std::nullopt);
    return judged;
}

// What a stopped append left, decided; a file at the intent's name that is no intent is one
// only when the archive's saved copy speaks for it, or when it is the start of one: its run
// stopped before it wrote a byte into the archive, so it goes and the archive stays.
[[nodiscard]] Judgement judgeFor(const ArchiveLock& lock, Settler settler, Progress& progress) {
    Judgement judged = judge(lock, progress);
    const bool garbage = judged.found && !judged.found->intent && judged.found->notAFile.empty();
    if (garbage && !judged.decision) {
        if (judged.found->torn) {
            judged.decision = Decision{AppendVerdict::stale, {judged.length, 0, std::nullopt}};
        } else if (settler == Settler::updater) {
            progress.now(shownIntent(lock) + " holds no intent that pkzip wrote");
            throw dos::DosError(dos::ErrorCode::BadFileMode);
        }
    }
    if (judged.decision && judged.decision->verdict == AppendVerdict::undecided) {
        progress.now("a stopped append to " + named(escaped(lock.name())) +
                     " can be neither kept nor undone");
        throw dos::DosError(dos::ErrorCode::DiskMediaError);
    }
    return judged;
}

// Carries out the decision; 0 or the errno of what failed.
[[nodiscard]] int carryOut(const ArchiveLock& lock, const Decision& decision) {
    const ArchiveView& view = decision.view;
    if (decision.verdict == AppendVerdict::stale) {
        return 0;
    }
    const dos::Fd writer = lock.openForWriting();
    if (!writer.valid()) {
        return errno;
    }
    const int fd = writer.get();
    if (decision.action == Action::restore &&
        (!copyWithin(fd, *view.savedAt, view.directoryAt, view.length - view.directoryAt) ||
         ::fdatasync(fd) != 0)) {
        return errno;
    }
    // Kept, the new archive is on the disk before its saved copy goes.
    if (decision.verdict == AppendVerdict::keep && ::fdatasync(fd) != 0) {
        return errno;
    }
    if (decision.action != Action::none &&
        (::ftruncate(fd, static_cast<off_t>(view.length)) != 0 || ::fdatasync(fd) != 0)) {
        return errno;
    }
    return 0;
}

}  // namespace

AppendVerdict judgeAppend(Bytes archive, std::uint64_t inode,
                          const std::optional<AppendIntent>& intent) {
    return decide(archive, inode, intent).verdict;
}

Settling judgeStoppedAppend(const ArchiveLock& lock, Progress& progress) {
    const Judgement judged = judgeFor(lock, Settler::reader, progress);
    if (!judged.decision) {
        return {std::nullopt, {judged.length, 0, std::nullopt}};
    }
    return {judged.decision->verdict, judged.decision->view};
}

Settling settleAppend(const ArchiveLock& lock, Settler settler, Progress& progress) {
    const Judgement judged = judgeFor(lock, settler, progress);
    if (!judged.decision) {
        return {std::nullopt, {judged.length, 0, std::nullopt}};
    }
    const Decision& decision = *judged.decision;
    progress.now("settling a stopped append to " + named(escaped(lock.name())));
    if (const int err = carryOut(lock, decision); err != 0) {
        // Not settled: a reader reads the archive as settling will leave it.
        throwUnlessReader(settler, err);
        return {decision.verdict, decision.view};
    }
    if (judged.found) {
        if (const int err = removeIntent(lock.directoryFd(), lock.name()); err != 0) {
            throwUnlessReader(settler, err);
        }
    }
    const ArchiveView settled = decision.verdict == AppendVerdict::stale
                                    ? decision.view
                                    : ArchiveView{decision.view.length, 0, std::nullopt};
    return {decision.verdict, settled};
}

}  // namespace archivers
