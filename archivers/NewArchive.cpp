#include "archivers/NewArchive.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "archivers/Durable.h"
#include "archivers/MemberCompression.h"
#include "archivers/Reason.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

// Large enough that the disk sees few writes.
constexpr std::size_t bufferSize = 256 * 1024;

// The disk is set to work on every this much of the new archive once it is written.
constexpr std::uint64_t writebackStep = 4 << 20;

// The length of the XXXXXX that mkostemp fills in; removeLeftovers would miss the files if the two
// differed.
constexpr std::size_t uniqueLength = 6;

// A file system that cannot copy inside the kernel: the same bytes through a buffer.
void copyThroughBuffer(int from, std::uint64_t at, int to, std::uint64_t toAt, std::uint64_t size) {
    std::vector<char> buffer(bufferSize);
    while (size > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size));
        // n never exceeds what is left to copy, so a short read means the source ended too early.
        if (dos::readUpTo(from, static_cast<std::int64_t>(at), buffer.data(), n) != n) {
            dos::throwErrno(EIO);  // the file shrank under us
        }
        dos::writeAllAt(to, static_cast<std::int64_t>(toAt), std::string_view(buffer.data(), n));
        at += n;
        toAt += n;
        size -= n;
    }
}

}  // namespace

// The maker and the remover of temporary files both take the prefix from here: a.zip gives
// ".a.zip.pkzip-".
std::string temporaryPrefix(const std::string& archiveName) {
    return "." + archiveName + ".pkzip-";
}

void removeLeftovers(const ArchiveLock& lock) {
    const std::string prefix = temporaryPrefix(lock.name());
    // Opened anew rather than duplicated, because a duplicate would share its read position with
    // the lock's descriptor.
    const int copy = ::openat(lock.directoryFd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const dos::DirStream listing{dos::Fd(copy)};
    if (copy < 0 || listing.get() == nullptr) {
        return;  // nothing found is nothing to remove
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name(entry->d_name);
        // The exact length keeps longer names that merely begin alike: for a.zip, 13 characters of
        // prefix and 6 more.
        if (name.size() == prefix.size() + uniqueLength && name.starts_with(prefix)) {
            ::unlinkat(lock.directoryFd(), entry->d_name, 0);
        }
    }
}

NewArchive::NewArchive(const ArchiveFile& old, ArchiveLock& lock, std::string shown,
                       Progress& progress)
    : old_(old), lock_(lock), shown_(std::move(shown)), progress_(progress) {
    progress_.now("writing the new " + named(shown_));
    const auto parent = lock_.target().parent_path();
    // The same directory as the archive, since a rename cannot cross file systems. A bare file
    // name has no parent and gets ".".
    std::string path = (parent.empty() ? std::filesystem::path(".") : parent).string() + "/" +
                       temporaryPrefix(lock_.name()) + "XXXXXX";
    const int fd = withInterruptionsBlocked([&] {
        const int made = ::mkostemp(path.data(), O_CLOEXEC);
        if (made >= 0) {
            // Only the last part of the path is kept, as the later unlinkat and renameat take it
            // relative to the lock's directory.
            tempName_ = std::filesystem::path(path).filename().string();
            tempRegistered_ = Temporary(lock_.directoryFd(), tempName_);
        }
        return made;
    });
    if (fd < 0) {
        dos::throwErrno(errno);
    }
    temp_ = dos::Fd(fd);
    // The new archive keeps the old one's permissions; mkostemp made it private.
    if (::fchmod(fd, old_.status().st_mode & 0777) != 0) {
        // Saved first, because the calls in rollback can change errno. The rollback is called here
        // since a constructor that throws never gets its destructor run.
        const int err = errno;
        rollback();
        dos::throwErrno(err);
    }
    buffer_.reserve(bufferSize);
}

NewArchive::~NewArchive() {
    rollback();
}

void NewArchive::copy(std::uint64_t from, std::uint64_t size) {
    copyFrom(old_.fd(), from, size);
}

void NewArchive::copyFrom(int fd, std::uint64_t from, std::uint64_t size) {
    // The copy lands at written_, so buffered bytes that belong before it must be in the file
    // first.
    flush();
    auto in = static_cast<loff_t>(from);
    auto out = static_cast<loff_t>(written_);
    // The kernel may copy less than asked; it moves in and out forward itself, and only size is
    // counted here.
    while (size > 0) {
        const ssize_t n =
            ::copy_file_range(fd, &in, temp_.get(), &out, static_cast<std::size_t>(size), 0);
        if (n > 0) {
            size -= static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The buffer takes over from where in and out stand, so what is already copied is kept. A
        // result of 0 goes there too: if the source really has ended, the short read there throws.
        if (n == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF) {
            copyThroughBuffer(fd, static_cast<std::uint64_t>(in), temp_.get(),
                              static_cast<std::uint64_t>(out), size);
            // The buffered copy works on its own copies of the offsets, so out is moved by hand.
            out += static_cast<loff_t>(size);
            break;
        }
        dos::throwErrno(errno);
    }
    written_ = static_cast<std::uint64_t>(out);
    startWriteback(writebackStep);
}

void NewArchive::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // Flushed only when more bytes follow: 300 KB into an empty buffer writes 256 KB and keeps
        // 44 KB.
        if (buffer_.size() == bufferSize) {
            flush();
        }
        const std::size_t n = std::min(bytes.size(), bufferSize - buffer_.size());
        buffer_.append(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
}

void NewArchive::patch(std::uint64_t at, std::string_view bytes) {
    flush();
    dos::writeAllAt(temp_.get(), static_cast<std::int64_t>(at), bytes);
}

MemberRecord NewArchive::writeMember(const InputFile& input, std::string_view name,
                                     std::uint16_t flags, Progress& progress) {
    flush();
    const WrittenMember written =
        writeNewMember(temp_.get(), written_, input, name, flags, progress);
    written_ = written.end;
    startWriteback(writebackStep);
    return written.record;
}

void NewArchive::flush() {
    if (buffer_.empty()) {
        return;
    }
    dos::writeAllAt(temp_.get(), static_cast<std::int64_t>(written_), buffer_);
    written_ += buffer_.size();
    buffer_.clear();
    startWriteback(writebackStep);
}

// The disk starts on what is written while the rest is still being made, so that the sync at
// the commit has less left to wait for.
void NewArchive::startWriteback(std::uint64_t atLeast) {
    // The first test keeps the unsigned subtraction from wrapping. With nothing handed over yet, 3
    // MB waits and 5 MB goes out as a whole.
    if (written_ > writebackFrom_ && written_ - writebackFrom_ >= atLeast) {
        ::sync_file_range(temp_.get(), static_cast<off_t>(writebackFrom_),
                          static_cast<off_t>(written_ - writebackFrom_), SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }
}

// The order matters: the contents are complete and synced before the rename, so the archive's name
// never stands for data that is not yet on the disk. A throw before the rename leaves the old
// archive in place, and the destructor removes the temporary file.
void NewArchive::commit() {
    flush();
    // A member stored after all leaves deflated bytes past the end.
    if (::ftruncate(temp_.get(), static_cast<off_t>(written_)) != 0) {
        dos::throwErrno(errno);
    }
    progress_.now("syncing the new " + named(shown_) + " to the disk");
    if (::fsync(temp_.get()) != 0) {
        dos::throwErrno(errno);
    }
    // Closed before the rename, so that an error reported only at close still stops the
    // replacement.
    if (const int err = temp_.close(); err != 0) {
        dos::throwErrno(err);
    }
    // The point of no return: from the rename on, the new archive is the archive.
    progress_.now("putting the new " + named(shown_) + " in place");
    holdInterruptions();
    if (::renameat(lock_.directoryFd(), tempName_.c_str(), lock_.directoryFd(),
                   lock_.name().c_str()) != 0) {
        dos::throwErrno(errno);
    }
    // The temporary name no longer exists; with it cleared, the rollback in the destructor has
    // nothing to unlink.
    tempName_.clear();
    tempRegistered_.forget();
    lock_.settled();
    // The rename is a change to the directory, which the fsync of the file does not cover.
    syncDirectory(lock_.directoryFd(), shown_, progress_);
}

// Ends as commit does, with an unlink in place of the rename: interruptions are held before the
// change, and the directory is synced after it.
void removeArchive(ArchiveLock& lock, const std::string& shown, Progress& progress) {
    progress.now("removing " + named(shown) + ", left without members");
    holdInterruptions();
    if (::unlinkat(lock.directoryFd(), lock.name().c_str(), 0) != 0) {
        dos::throwErrno(errno);
    }
    lock.settled();
    syncDirectory(lock.directoryFd(), shown, progress);
}

void NewArchive::rollback() {
    (void)temp_.close();
    // Empty when no file was made, after a commit or after an earlier rollback, so calling this
    // again removes nothing.
    if (!tempName_.empty()) {
        ::unlinkat(lock_.directoryFd(), tempName_.c_str(), 0);
        tempName_.clear();
    }
    // Forgotten only after the unlink, so that an interruption in between still finds the file
    // registered.
    tempRegistered_.forget();
}

}  // namespace archivers
