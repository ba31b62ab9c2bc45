/*
 * Settles, compacts and lists a group's archive through the archivers' code, turning the results
 * into Mended notes or plain member names. SettleStoppedAppend works under a lock it takes itself,
 * while CompactArchive and StoredMemberNames open the archive through ReadGroupArchive.
 * MembersToRepairBy puts one check of the file's size in front of StoredMemberNames. No state is
 * kept between calls: each function that needs a Progress makes its own.
 */
#include "store/GroupArchive.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "archivers/AppendIntent.h"
#include "archivers/AppendRepair.h"
#include "archivers/ArchiveLock.h"
#include "archivers/Operations.h"
#include "dos/DosError.h"
#include "store/GroupReader.h"

namespace store {

using catalog::GroupFiles;

namespace {

// What settling found and did; was is the archive's length before it.
[[nodiscard]] std::string SettledText(archivers::AppendVerdict verdict, const std::string& archive,
                                      std::uint64_t was, std::uint64_t length) {
    switch (verdict) {
        case archivers::AppendVerdict::cutBack:
            // Equal lengths mean the cut removed nothing: with was 1000 and length 1000 this text
            // is given, while was 1500 and length 1000 gives the one below, naming 1000 bytes.
            if (was == length) {
                return "an append cut short before it wrote anything to " + archive +
                       ": nothing to cut away, the archive as it was, " + std::to_string(length) +
                       " bytes";
            }
            return "an append cut short: " + archive + " is cut back to the " +
                   std::to_string(length) + " bytes it had before it";
        case archivers::AppendVerdict::keep:
            return "an append stopped once it had written all: " + archive + " keeps it";
        // Both verdicts share the sentence after the switch, which speaks only of the intent and
        // claims no change to the archive.
        case archivers::AppendVerdict::stale:
        case archivers::AppendVerdict::undecided:
            break;
    }
    return "it did not describe " + archive + " as it is: removed, the archive left as it is";
}

}  // namespace

std::optional<Mended> SettleStoppedAppend(const dos::FileSystem& fs, const GroupFiles& group) {
    const std::string& archive = group.archiveFile;
    archivers::Progress progress;
    progress.askWaitsOf(fs.lockWait());
    const archivers::ArchiveLock lock(fs.toHost(archive), archive, progress,
                                      archivers::ArchiveLock::Missing::absent);
    // Missing::absent lets the lock be constructed without an archive, so this test must come
    // before lock.fd() is used.
    if (!lock.exists()) {
        return std::nullopt;
    }
    // The size has to be read before settleAppend, which may shorten the file; it is the only
    // record of the old length that SettledText compares with.
    struct stat before {};
    if (::fstat(lock.fd(), &before) != 0) {
        dos::throwErrno(errno);
    }
    const archivers::Settling settled =
        archivers::settleAppend(lock, archivers::Settler::updater, progress);
    if (!settled.verdict) {
        return std::nullopt;
    }
    return Mended{archivers::intentName(archive),
                  SettledText(*settled.verdict, archive, static_cast<std::uint64_t>(before.st_size),
                              settled.view.length)};
}

std::optional<Mended> CompactArchive(const dos::FileSystem& fs, const GroupFiles& group) {
    const std::string& archive = group.archiveFile;
    archivers::Progress progress;
    progress.askWaitsOf(fs.lockWait());
    // An archive that cannot be read is damage, which the check says and nothing mends.
    try {
        // The reader lives only inside this block, so it is closed before compactArchive rewrites
        // the file.
        const archivers::ArchiveReader reader = ReadGroupArchive(fs, group, progress);
        if (!reader.exists() || !reader.file().holdsOldDirectories()) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // This call stands outside the try, so a failed rewrite reaches the caller, unlike a failed
    // read.
    if (!archivers::compactArchive(fs.toHost(archive), archive, progress)) {
        return std::nullopt;
    }
    return Mended{archive, "the directories that earlier appends left in it are gone"};
}

std::vector<std::string> MembersToRepairBy(const dos::FileSystem& fs, const GroupFiles& group) {
    const std::string& archive = group.archiveFile;
    struct stat st {};
    // lstat does not follow a symbolic link, so only a regular file of 0 bytes is refused here.
    // When lstat fails, as for a missing archive, StoredMemberNames decides what happens.
    if (::lstat(fs.toHost(archive).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        throw dos::DosError(dos::ErrorCode::DiskMediaError);
    }
    return StoredMemberNames(fs, group);
}

std::vector<std::string> StoredMemberNames(const dos::FileSystem& fs, const GroupFiles& group,
                                           archivers::StructureChecks checks) {
    std::vector<std::string> names;
    archivers::Progress progress;
    const archivers::ArchiveReader reader =
        ReadGroupArchive(fs, group, progress, archivers::StoppedAppend::settle, checks);
    if (!reader.exists()) {
        return names;
    }
    archivers::CentralDirectory members = reader.file().directory();
    // Names are copied into the vector in directory order, so they outlive the reader.
    while (const std::optional<archivers::MemberRecord> member = members.next()) {
        names.emplace_back(member->name);
    }
    return names;
}

}  // namespace store
