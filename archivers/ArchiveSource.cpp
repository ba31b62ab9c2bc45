/*
 * Serves libzip as the archive it reads and writes, through one callback that is given a command
 * at a time. Reads come from the old archive, while writes pass through a buffer into a temporary
 * file in the same directory, so the old archive stays whole until a rename puts the new one in
 * its place. A write runs from begin through writes and seeks to either commit or rollback.
 * Failures are kept in error_, where libzip asks for them with a command of its own.
 */
#include "archivers/ArchiveSource.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "archivers/Durable.h"
#include "archivers/Reason.h"
#include "archivers/ZipLibrary.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

// Large enough that the disk sees few writes; libzip hands over 8 KB at a time.
constexpr std::size_t bufferSize = 64 * 1024;

// The disk is set to work on every this much of the new archive once it is written.
constexpr std::uint64_t writebackStep = 4 << 20;

// Reads from this size on go straight into libzip's buffer, not through the window.
constexpr std::size_t directReadSize = 4096;

// The number of X's in the template beginWrite gives to mkostemp; the two must change together, or
// removeLeftovers finds nothing.
constexpr std::size_t uniqueLength = 6;

// pwrite may take less than it was given, so the loop goes on from where it stopped. False leaves
// the reason in errno for the caller.
[[nodiscard]] bool writeAllAt(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of nothing sets no errno, so one is supplied for the message.
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// Fills the whole of size or fails: an early end of the file is an error here, so callers must not
// ask past the length they know.
[[nodiscard]] bool readAllAt(int fd, char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;  // the archive shrank under us
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// A file system that cannot copy inside the kernel: the same bytes through a buffer.
[[nodiscard]] bool copyThroughBuffer(int from, int to, off_t at, std::uint64_t end) {
    std::vector<char> buffer(bufferSize);
    while (static_cast<std::uint64_t>(at) < end) {
        // The last piece is cut to what remains: 150000 bytes go as 65536, 65536 and 18928.
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
        if (!readAllAt(from, buffer.data(), n, at) || !writeAllAt(to, buffer.data(), n, at)) {
            return false;
        }
        at += static_cast<off_t>(n);
    }
    return true;
}

}  // namespace

// For "HRY.ZIP" this is ".HRY.ZIP.pkzip-", to which mkostemp adds its six characters.
std::string temporaryPrefix(const std::string& archiveName) {
    return "." + archiveName + ".pkzip-";
}

// Must run before beginWrite, as this run's own temporary would match too. The lock argument
// stands for the right to change the archive, without which a match could be the work of another
// run in progress.
void removeLeftovers(const ArchiveLock& lock) {
    const std::string prefix = temporaryPrefix(lock.name());
    // Opening "." anew gives the listing a read position of its own; a duplicate of directoryFd()
    // would share one with it.
    const int copy = ::openat(lock.directoryFd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const dos::DirStream listing{dos::Fd(copy)};
    if (copy < 0 || listing.get() == nullptr) {
        return;  // nothing found is nothing to remove
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name(entry->d_name);
        // The exact length spares files that merely begin with the prefix.
        if (name.size() == prefix.size() + uniqueLength && name.starts_with(prefix)) {
            ::unlinkat(lock.directoryFd(), entry->d_name, 0);
        }
    }
}

ArchiveSource::ArchiveSource(const ArchiveFile& old, ArchiveLock& lock, std::string shown,
                             Progress& progress, Start start)
    : old_(old),
      lock_(lock),
      shown_(std::move(shown)),
      progress_(progress),
      window_(old.fd(), old.bytes().size()),
      start_(start) {
    zipLibrary().errorInit(&error_);
}

// Without a commit this removes the temporary; after one, tempName_ is empty and nothing is
// unlinked.
ArchiveSource::~ArchiveSource() {
    rollback();
    zipLibrary().errorFini(&error_);
}

// libzip keeps this as the callback's user data, so the object must stay at its address for as
// long as the source is in use.
zip_source_t* ArchiveSource::makeSource(zip_error_t* error) {
    return zipLibrary().sourceFunctionCreate(&ArchiveSource::callback, this, error);
}

zip_int64_t ArchiveSource::callback(void* self, void* data, zip_uint64_t length,
                                    zip_source_cmd_t command) {
    return static_cast<ArchiveSource*>(self)->handle(data, length, command);
}

// Negative means failure, with the reason in error_. Otherwise the result depends on the command:
// a count of bytes, a position, a bitmap or plain 0.
zip_int64_t ArchiveSource::handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
        case ZIP_SOURCE_SUPPORTS: {
            const zip_int64_t supported =
                commandBitmap({ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                               ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                               ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                               ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                               ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE});
            // libzip uses cloning only when it is offered here, so without Start::kept each new
            // archive is written from its first byte.
            return start_ == Start::kept
                       ? supported | commandBitmap({ZIP_SOURCE_BEGIN_WRITE_CLONING})
                       : supported;
        }
        case ZIP_SOURCE_OPEN:
            readAt_ = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(data, length);
        case ZIP_SOURCE_CLOSE:
        // Nothing is freed, because libzip does not own this object; its destructor does the
        // cleaning up.
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_ERROR:
            return zipLibrary().errorToData(&error_, data, length);
        case ZIP_SOURCE_SEEK:
            return seek(readAt_, old_.bytes().size(), data, length);
        case ZIP_SOURCE_TELL:
            return readAt_;
        case ZIP_SOURCE_BEGIN_WRITE:
            return beginWrite(0);
        case ZIP_SOURCE_BEGIN_WRITE_CLONING:
            // For this command length is not the size of data but the offset up to which the old
            // archive is kept.
            return beginWrite(length);
        case ZIP_SOURCE_WRITE:
            return write(data, length);
        case ZIP_SOURCE_SEEK_WRITE:
            // Flushed first, because the buffered bytes belong at bufferAt_ and not at the new
            // position. The end for a seek is written_, the furthest byte written so far.
            return flush() ? seek(writeAt_, static_cast<std::uint64_t>(written_), data, length)
                           : fail(ZIP_ER_WRITE, errno);
        case ZIP_SOURCE_TELL_WRITE:
            return writeAt_;
        case ZIP_SOURCE_COMMIT_WRITE:
            return commit();
        case ZIP_SOURCE_ROLLBACK_WRITE:
            rollback();
            return 0;
        case ZIP_SOURCE_REMOVE:
            return remove();
        default:
            return fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

zip_int64_t ArchiveSource::fail(int zipError, int err) {
    zipLibrary().errorSet(&error_, zipError, err);
    return -1;
}

zip_int64_t ArchiveSource::read(void* data, zip_uint64_t length) {
    const auto at = static_cast<std::uint64_t>(readAt_);
    // With 10000 bytes and a position of 9000, a request for 8192 gets 1000. At the end n is 0,
    // which libzip takes as the end of the file. The subtraction cannot wrap, as seek refuses
    // positions past the size.
    const std::size_t n = std::min<std::uint64_t>(length, old_.bytes().size() - at);
    if (n >= directReadSize) {
        // The directory and members' data: straight into libzip's buffer.
        if (!readAllAt(old_.fd(), static_cast<char*>(data), n, static_cast<off_t>(at))) {
            return fail(ZIP_ER_READ, errno);
        }
    } else if (n > 0) {
        // Headers and small members, read in order: a system call for each window of them.
        const auto bytes = window_.read(at, n);
        if (!bytes) {
            return fail(ZIP_ER_READ, errno);
        }
        std::memcpy(data, bytes->data(), n);
    }
    readAt_ += static_cast<zip_int64_t>(n);
    return static_cast<zip_int64_t>(n);
}

// Serves both the read and the write position, whichever is passed by reference. A refused seek
// leaves it unchanged, with the reason already in error_.
zip_int64_t ArchiveSource::seek(zip_int64_t& position, std::uint64_t size, void* data,
                                zip_uint64_t length) {
    const zip_int64_t to = zipLibrary().sourceSeekComputeOffset(static_cast<zip_uint64_t>(position),
                                                                size, data, length, &error_);
    if (to < 0) {
        return -1;
    }
    position = to;
    return 0;
}

zip_int64_t ArchiveSource::stat(void* data, zip_uint64_t length) {
    auto* st = sourceArguments<zip_stat_t>(data, length, &error_);
    if (st == nullptr) {
        return -1;
    }
    zipLibrary().statInit(st);
    // libzip looks only at the fields flagged here. They describe the old archive, even while a
    // new one is being written.
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    st->size = old_.bytes().size();
    st->mtime = old_.status().st_mtime;
    return sizeof(*st);
}

// The temporary lies beside the archive because a rename cannot cross file systems. keep is the
// number of bytes taken over from the old archive, 0 for a fresh start.
zip_int64_t ArchiveSource::beginWrite(std::uint64_t keep) {
    progress_.now("writing the new " + named(shown_));
    const auto parent = lock_.target().parent_path();
    std::string path = (parent.empty() ? std::filesystem::path(".") : parent).string() + "/" +
                       temporaryPrefix(lock_.name()) + "XXXXXX";
    // An interruption between making the file and registering it would leave it behind, so both
    // happen with interruptions blocked. mkostemp writes the chosen name into path, which is why
    // the name is read afterwards.
    const int fd = withInterruptionsBlocked([&] {
        const int made = ::mkostemp(path.data(), O_CLOEXEC);
        if (made >= 0) {
            tempName_ = std::filesystem::path(path).filename().string();
            tempRegistered_ = Temporary(lock_.directoryFd(), tempName_);
        }
        return made;
    });
    if (fd < 0) {
        return fail(ZIP_ER_TMPOPEN, errno);
    }
    temp_ = dos::Fd(fd);
    // The new archive keeps the old one's permissions; mkostemp made it private.
    if (::fchmod(fd, old_.status().st_mode & 0777) != 0 || !keepStart(keep)) {
        // Saved before the rollback, whose close and unlink may change errno.
        const int err = errno;
        rollback();
        return fail(ZIP_ER_WRITE, err);
    }
    buffer_ = std::make_unique<char[]>(bufferSize);
    buffered_ = 0;
    // With 5000 bytes kept, the first write lands at 5000 and the file already counts as 5000
    // long.
    writeAt_ = written_ = bufferAt_ = static_cast<zip_int64_t>(keep);
    return 0;
}

// The unchanged start of the old archive, copied inside the kernel where it can.
bool ArchiveSource::keepStart(std::uint64_t size) {
    if (size > old_.bytes().size()) {
        errno = EINVAL;
        return false;
    }
    // The kernel advances from by what it copied. The target has no offset argument, so its own
    // file position moves along, from 0 in a new file.
    loff_t from = 0;
    while (static_cast<std::uint64_t>(from) < size) {
        const auto left = static_cast<std::size_t>(size - static_cast<std::uint64_t>(from));
        const ssize_t n = ::copy_file_range(old_.fd(), &from, temp_.get(), nullptr, left, 0);
        if (n > 0) {
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The buffer goes on at from, keeping what is already copied. A result of 0 with bytes
        // still wanted is handled this way too, or the loop would not end.
        if (n == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF) {
            return copyThroughBuffer(old_.fd(), temp_.get(), from, size);
        }
        return false;
    }
    startWriteback(size, 0);
    return true;
}

// The disk starts on what is written while the rest is still being made, so that the sync at
// the commit has less left to wait for.
void ArchiveSource::startWriteback(std::uint64_t upTo, std::uint64_t atLeast) {
    // At a step of 4 MB, 64 full buffers of 64 KB go by between two calls; keepStart passes 0 to
    // start at once. The call's result is not looked at, since the fsync in commit is what
    // decides.
    if (upTo > writebackFrom_ && upTo - writebackFrom_ >= atLeast) {
        ::sync_file_range(temp_.get(), static_cast<off_t>(writebackFrom_),
                          static_cast<off_t>(upTo - writebackFrom_), SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = upTo;
    }
}

bool ArchiveSource::flush() {
    if (buffered_ == 0) {
        return true;
    }
    if (!writeAllAt(temp_.get(), buffer_.get(), buffered_, bufferAt_)) {
        return false;
    }
    // Moved only after the whole buffer is written, so a failed flush leaves the buffer and its
    // place as they were.
    bufferAt_ += static_cast<zip_int64_t>(buffered_);
    buffered_ = 0;
    startWriteback(static_cast<std::uint64_t>(bufferAt_), writebackStep);
    return true;
}

zip_int64_t ArchiveSource::write(const void* data, zip_uint64_t length) {
    // A write after a seek starts a new run of the buffer.
    if (writeAt_ != bufferAt_ + static_cast<zip_int64_t>(buffered_)) {
        if (!flush()) {
            return fail(ZIP_ER_WRITE, errno);
        }
        // After a seek back from 1000 to 100, bufferAt_ is still 1000; without this the new bytes
        // would go to the old place.
        bufferAt_ = writeAt_;
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t left = length;
    while (left > 0) {
        // A full buffer waits until more bytes come, so the last ones may stay here until a seek
        // or the commit flushes them.
        if (buffered_ == bufferSize && !flush()) {
            return fail(ZIP_ER_WRITE, errno);
        }
        const std::size_t n = std::min(left, bufferSize - buffered_);
        std::memcpy(buffer_.get() + buffered_, bytes, n);
        buffered_ += n;
        bytes += n;
        left -= n;
    }
    writeAt_ += static_cast<zip_int64_t>(length);
    // Overwriting earlier bytes must not shorten the file: 30 bytes at 100 in a file of 1000 leave
    // writeAt_ at 130 and written_ at 1000.
    written_ = std::max(written_, writeAt_);
    return static_cast<zip_int64_t>(length);
}

zip_int64_t ArchiveSource::commit() {
    progress_.now("writing the new " + named(shown_));
    if (!flush()) {
        return fail(ZIP_ER_WRITE, errno);
    }
    progress_.now("syncing the new " + named(shown_) + " to the disk");
    // The data must be on the disk before the rename, or a crash could leave the archive's name on
    // a file with incomplete contents.
    if (::fsync(temp_.get()) != 0) {
        return fail(ZIP_ER_WRITE, errno);
    }
    if (const int err = temp_.close(); err != 0) {
        return fail(ZIP_ER_CLOSE, err);
    }
    // The point of no return: from the rename on, the new archive is the archive.
    progress_.now("putting the new " + named(shown_) + " in place");
    // Held from before the rename, so that no interruption finds the new archive in place while
    // the temporary and the lock's state still say otherwise.
    holdInterruptions();
    if (::renameat(lock_.directoryFd(), tempName_.c_str(), lock_.directoryFd(),
                   lock_.name().c_str()) != 0) {
        return fail(ZIP_ER_RENAME, errno);
    }
    // The temporary's name is gone, so neither rollback nor an interruption may try to remove it
    // any more.
    tempName_.clear();
    tempRegistered_.forget();
    changed_ = true;
    lock_.settled();
    // The fsync above covers the file's contents; the rename is an entry in the directory and
    // needs a sync of its own.
    syncDirectory(lock_.directoryFd(), shown_, progress_);
    return 0;
}

// Takes the archive's name away without a temporary. As in commit, interruptions are held first,
// so that the unlink and the settled() that tells the lock of it stay together.
zip_int64_t ArchiveSource::remove() {
    progress_.now("removing " + named(shown_) + ", left without members");
    holdInterruptions();
    if (::unlinkat(lock_.directoryFd(), lock_.name().c_str(), 0) != 0) {
        return fail(ZIP_ER_REMOVE, errno);
    }
    changed_ = true;
    lock_.settled();
    syncDirectory(lock_.directoryFd(), shown_, progress_);
    return 0;
}

// Reached by libzip's command, a failed beginWrite and the destructor, so it must bear being run
// twice: an empty tempName_ skips the unlink.
void ArchiveSource::rollback() {
    (void)temp_.close();
    if (!tempName_.empty()) {
        ::unlinkat(lock_.directoryFd(), tempName_.c_str(), 0);
        tempName_.clear();
    }
    // Forgotten only after the unlink, so that an interruption before it still finds the file
    // registered.
    tempRegistered_.forget();
    buffer_.reset();
}

}  // namespace archivers
