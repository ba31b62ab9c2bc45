/*
 * Checks that a lock object holds a host lock on a file or directory from its construction to the
 * end of its scope. The tests take a lock through the DOS file system, then probe the same host
 * file through a separate descriptor. Further cases cover what is created, what is refused and
 * with which text.
 */
#include "ui/dos/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <gtest/gtest.h>

#include "TempDrive.h"

namespace dos {
namespace {

using test::DriveC;
using test::outcome;

class FileLocks : public DriveC {
protected:
    // Whether a lock of another open file description would have to wait.
    [[nodiscard]] bool held(std::string_view relative) const {
        // A flock lock belongs to the open file description, so this second open conflicts with
        // the lock even within one process.
        const int fd = ::open((drive / relative).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        // LOCK_NB makes the probe return instead of waiting. If it does get the lock, the close
        // below gives it up again.
        const bool wouldWait = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return wouldWait;
    }

    FileSystem fs = fileSystem();
};

TEST_F(FileLocks, HeldForTheScopeAndThenReleased) {
    drive.write("HRY.DAT", "records");
    {
        const FileLock lock(fs, "hry.dat");
        EXPECT_TRUE(held("HRY.DAT"));
    }
    EXPECT_FALSE(held("HRY.DAT"));
    EXPECT_EQ(drive.read("HRY.DAT"), "records");
}

TEST_F(FileLocks, AMissingFileIsCreatedEmpty) {
    {
        const FileLock lock(fs, "NEW.DAT");
        EXPECT_TRUE(held("NEW.DAT"));
    }
    EXPECT_EQ(drive.read("NEW.DAT"), "");
}

TEST_F(FileLocks, AFileWeMayOnlyReadCanBeLocked) {
    drive.write("HRY.DAT", "records");
    // Taking the lock must not depend on write permission.
    std::filesystem::permissions(drive / "HRY.DAT", std::filesystem::perms::owner_read);
    const FileLock lock(fs, "HRY.DAT");
    EXPECT_TRUE(held("HRY.DAT"));
}

TEST_F(FileLocks, OnlyARegularFileIsLocked) {
    drive.makeDir("SUB");
    ASSERT_EQ(::mkfifo((drive / "PIPE.DAT").c_str(), 0600), 0);
    EXPECT_EQ(outcome([&] { const FileLock lock(fs, "SUB"); }), "Path/File access error");
    // A FIFO is refused at once, without waiting for a writer.
    EXPECT_EQ(outcome([&] { const FileLock lock(fs, "PIPE.DAT"); }), "Path/File access error");
    EXPECT_EQ(outcome([&] { const FileLock lock(fs, "Q:\\X.DAT"); }), "Disk not ready");
}

TEST_F(FileLocks, ADirectoryIsLockedForItsFixedNames) {
    drive.makeDir("MORAK");
    {
        const DirectoryLock lock(fs, "C:\\morak");
        EXPECT_TRUE(held("MORAK"));
        // The lock is on MORAK itself and leaves its parent, the drive's root, free.
        EXPECT_FALSE(held("."));
    }
    EXPECT_FALSE(held("MORAK"));
    // A missing directory is an error, whereas FileLock creates a missing file.
    EXPECT_EQ(outcome([&] { const DirectoryLock lock(fs, "C:\\NONE"); }), "File not found");
}

}  // namespace
}  // namespace dos
