#include "dos/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
        const int fd = ::open((drive / relative).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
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

// A link at the name is never followed: neither the file it points to nor, for a link to
// nothing, a new file there is locked or made.
TEST_F(FileLocks, ALinkIsRefusedAndNothingIsMadeWhereItPoints) {
    drive.write("diary.txt", "mine");
    std::filesystem::create_symlink(drive / "diary.txt", drive / "HRY.DAT");
    std::filesystem::create_symlink(drive / "none.txt", drive / "SIT.DAT");
    EXPECT_EQ(outcome([&] { const FileLock lock(fs, "HRY.DAT"); }), "Path/File access error");
    EXPECT_EQ(outcome([&] { const FileLock lock(fs, "SIT.DAT"); }), "Path/File access error");
    EXPECT_FALSE(held("diary.txt"));
    EXPECT_EQ(drive.read("diary.txt"), "mine");
    EXPECT_FALSE(drive.exists("none.txt"));
}

// A wait that the file system's LockWait sees: asked with the lock's name and the time waited
// until the other holder lets go, or until it gives up.
class CountingWait : public LockWait {
public:
    explicit CountingWait(std::function<bool(int)> answer) : answer_(std::move(answer)) {}
    bool keepWaiting(std::string_view name, std::chrono::milliseconds waited) override {
        names.emplace_back(name);
        EXPECT_GE(waited.count(), 0);
        return answer_(static_cast<int>(names.size()));
    }
    void waitEnded() override { ++ended; }

    std::vector<std::string> names;
    int ended = 0;

private:
    std::function<bool(int)> answer_;
};

TEST_F(FileLocks, AWaitIsShownAndEndsWhenTheOtherLetsGo) {
    drive.write("HRY.DAT", "records");
    int other = ::open((drive / "HRY.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    CountingWait wait([&](int asked) {
        if (asked == 3) {
            ::close(std::exchange(other, -1));
        }
        return true;
    });
    fs.setLockWait(&wait);
    {
        const FileLock lock(fs, "HRY.DAT");
        EXPECT_TRUE(held("HRY.DAT"));
    }
    EXPECT_EQ(wait.names, (std::vector<std::string>{"HRY.DAT", "HRY.DAT", "HRY.DAT"}));
    EXPECT_EQ(wait.ended, 1);
    // A lock that is free is taken without a word.
    { const FileLock lock(fs, "HRY.DAT"); }
    EXPECT_EQ(wait.names.size(), 3U);
    EXPECT_EQ(wait.ended, 1);
}

TEST_F(FileLocks, AWaitGivenUpIsPermissionDenied) {
    drive.write("HRY.DAT", "records");
    drive.makeDir("MORAK");
    const int other = ::open((drive / "HRY.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    const int otherDir = ::open((drive / "MORAK").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    ASSERT_EQ(::flock(otherDir, LOCK_EX), 0);
    CountingWait wait([](int asked) { return asked % 2 == 1; });
    fs.setLockWait(&wait);
    EXPECT_EQ(outcome([&] { const FileLock lock(fs, "HRY.DAT"); }), "Permission denied");
    EXPECT_EQ(outcome([&] { const DirectoryLock lock(fs, "MORAK"); }), "Permission denied");
    EXPECT_EQ(wait.names, (std::vector<std::string>{"HRY.DAT", "HRY.DAT", "MORAK", "MORAK"}));
    EXPECT_EQ(wait.ended, 0);
    // A shared lock waits only for an exclusive one.
    const Fd shared = openHost((drive / "HRY.DAT").c_str(), O_RDONLY);
    takeLock(fs, shared, LockKind::shared, "HRY.DAT");
    EXPECT_EQ(wait.names.size(), 4U);
    ::close(other);
    ::close(otherDir);
}

TEST_F(FileLocks, ADirectoryIsLockedForItsFixedNames) {
    drive.makeDir("MORAK");
    {
        const DirectoryLock lock(fs, "C:\\morak");
        EXPECT_TRUE(held("MORAK"));
        EXPECT_FALSE(held("."));
    }
    EXPECT_FALSE(held("MORAK"));
    EXPECT_EQ(outcome([&] { const DirectoryLock lock(fs, "C:\\NONE"); }), "File not found");
}

}  // namespace
}  // namespace dos
