/*
 * Opens an archive for reading by trying three ways in turn and then checks the structure of
 * whatever was read. The first way takes no lock and counts only if no append disturbed it; the
 * second reads the old archive beside an append under way; the last waits on the lock and has a
 * stopped append settled or judged. The ways share the descriptor and the parsed file, so both are
 * emptied between attempts. A missing archive leaves the parsed file empty, and the checks are
 * then skipped.
 */
#include "archivers/ArchiveReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <exception>
#include <utility>

#include "archivers/AppendIntent.h"
#include "archivers/ArchiveStructure.h"
#include "archivers/Reason.h"
#include "archivers/SavedDirectory.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

[[nodiscard]] off_t sizeOf(int fd) {
    struct stat st {};
    // The -1 of a failed fstat matches no byte count, so the last comparison in readUnlocked fails
    // and the lock is taken.
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

}  // namespace

ArchiveReader::ArchiveReader(const std::filesystem::path& archive, const std::string& shown,
                             Progress& progress, StoppedAppend stopped, StructureChecks checks) {
    open(archive, shown, progress, stopped);
    if (file_) {
        progress.now("checking the members of " + named(shown));
        for (std::string& note : checks == StructureChecks::members
                                     ? checkStructure(*file_, shown)
                                     : checkDirectory(*file_, shown)) {
            progress.note(std::move(note));
        }
    }
}

void ArchiveReader::open(const std::filesystem::path& archive, const std::string& shown,
                         Progress& progress, StoppedAppend stopped) {
    requireNoLink(archive, shown, progress);
    const auto parent = archive.parent_path();
    // A plain "HRY.ZIP" has an empty parent path, which stands for the current directory.
    directory_ = dos::openHost(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    name_ = archive.filename().string();
    if (readUnlocked(archive, shown, progress)) {
        return;
    }
    // The parsed file goes before the descriptor it was built on.
    file_.reset();
    fd_ = dos::Fd();
    if (readBeforeTheAppend(archive, shown, progress)) {
        besideAppend_ = true;
        return;
    }
    file_.reset();
    fd_ = dos::Fd();
    // Judging changes nothing, so a shared lock is enough; settling may write and needs the
    // exclusive one.
    const bool leave = stopped == StoppedAppend::leave;
    lock_.emplace(archive, shown, progress, ArchiveLock::Missing::absent,
                  leave ? ArchiveLock::Hold::shared : ArchiveLock::Hold::exclusive);
    if (!lock_->exists()) {
        return;
    }
    const Settling settling = leave ? judgeStoppedAppend(*lock_, progress)
                                    : settleAppend(*lock_, Settler::reader, progress);
    stopped_ = settling.verdict;
    file_.emplace(lock_->fd(), shown, progress, settling.view);
    lock_->release();
}

bool ArchiveReader::readUnlocked(const std::filesystem::path& archive, const std::string& shown,
                                 Progress& progress) {
    if (intentPresent(directory_.get(), name_)) {
        return false;
    }
    auto fd = openArchive(archive);
    if (!fd) {
        // No archive and no intent is a finished answer: true with file_ empty, which makes
        // exists() false.
        return !intentPresent(directory_.get(), name_);
    }
    fd_ = std::move(*fd);
    // A saved directory that ends the file is an append's, stopped or under way.
    if (savedTrailerOf(fd_.get())) {
        return false;
    }
    // Taken before parsing, so that growth from, say, 1000 to 1200 bytes during the read shows up
    // afterwards.
    const off_t size = sizeOf(fd_.get());
    // An append that began meanwhile shows as its intent or as a longer file.
    const auto undisturbed = [&] {
        return !intentPresent(directory_.get(), name_) && sizeOf(fd_.get()) == size;
    };
    try {
        file_.emplace(fd_.get(), shown, progress);
    } catch (const std::exception&) {
        // A parse error counts as the archive's own only if nothing changed meanwhile; otherwise
        // the read is made again.
        if (undisturbed()) {
            throw;
        }
        return false;
    }
    return undisturbed() && static_cast<off_t>(file_->bytes().size()) == size;
}

bool ArchiveReader::readBeforeTheAppend(const std::filesystem::path& archive,
                                        const std::string& shown, Progress& progress) {
    const auto found = findIntent(directory_.get(), name_);
    auto fd = openArchive(archive);
    if (!found || !found->intent || !fd) {
        return false;
    }
    // Only while another run is at work: a stopped append is settled under the lock instead.
    if (::flock(fd->get(), LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd->get(), LOCK_UN);
        return false;
    }
    struct stat st {};
    const AppendIntent& intent = *found->intent;
    // errno still holds the result of flock and is tested before fstat can overwrite it. Another
    // inode means the intent describes a different file than the one opened.
    if (errno != EWOULDBLOCK || ::fstat(fd->get(), &st) != 0 || st.st_ino != intent.inode ||
        static_cast<std::uint64_t>(st.st_size) < intent.oldLength) {
        return false;
    }
    fd_ = std::move(*fd);
    if (intent.pastTheEnd()) {
        // The earlier layout's append writes past the old end, never over it.
        try {
            file_.emplace(fd_.get(), shown, progress,
                          ArchiveView{intent.oldLength, 0, std::nullopt});
        } catch (const std::exception&) {
            return false;
        }
        return file_->end().endsAt == intent.oldLength;
    }
    // The old directory lies where it lay until the append has saved it, and in the saved copy
    // from then on: whichever reads back with its CRC.
    for (const std::optional<std::uint64_t> from :
         {std::optional(intent.savedAt), std::optional<std::uint64_t>()}) {
        try {
            file_.emplace(fd_.get(), shown, progress,
                          ArchiveView{intent.oldLength, intent.directoryAt, from});
            // With an old length of 1000 and the directory at 800, the CRC covers the last 200
            // bytes of the view. A mismatch or a parse error moves on to the next place.
            const Bytes tail = file_->bytes().subspan(intent.directoryAt);
            if (crc32_z(0, tail.data(), tail.size()) == intent.tailCrc) {
                return true;
            }
        } catch (const std::exception&) {
        }
        file_.reset();
    }
    return false;
}

}  // namespace archivers
