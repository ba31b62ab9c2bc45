/*
 * Checks that DirectoryCache answers name lookups as a fresh reading of the directory would, and
 * that it keeps a listing only under the right conditions. The fixture supplies the cache's clock
 * from a variable, while the directories carry times from the host, so a test decides how long ago
 * a change seems to have been. The usual course is to build a directory with settledDir, look a
 * name up to fill the cache, change something and look again. keeps() tells whether a listing is
 * held, which the answers alone would not reveal.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "TempDrive.h"
#include "codepage/CodePage852.h"
#include "dos/DirectoryCache.h"
#include "dos/DosError.h"
#include "dos/PathResolver.h"

namespace dos {
namespace {

using test::TempDrive;

constexpr long nanosecondsPerSecond = 1000000000L;
constexpr timespec longAgo{978307200, 0};  // 2001-01-01, earlier than any change a test makes

// Adds a positive or negative number of nanoseconds and keeps tv_nsec within 0 to 999999999.
// Division truncates toward zero, so a negative total leaves a negative remainder, and one second
// is borrowed to mend it. For example, 10 s and 300000000 ns less one second gives a total of
// -700000000 and seconds 0; the borrow makes that 300000000 and -1, so the result is 9 s and
// 300000000 ns.
[[nodiscard]] timespec later(timespec t, long long nanoseconds) {
    long long total = static_cast<long long>(t.tv_nsec) + nanoseconds;
    long long seconds = total / nanosecondsPerSecond;
    total %= nanosecondsPerSecond;
    if (total < 0) {
        total += nanosecondsPerSecond;
        --seconds;
    }
    return timespec{t.tv_sec + static_cast<time_t>(seconds), static_cast<long>(total)};
}

// Strict ordering by seconds, then nanoseconds, in the form std::max takes as its comparison.
[[nodiscard]] bool before(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

using Stat = struct stat;

[[nodiscard]] Stat statOf(const std::filesystem::path& p) {
    Stat st{};
    // A failure is recorded but does not stop the caller, which then works with zeroed times.
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
}

// The later of the modification and change times: a listing is kept two seconds after it.
[[nodiscard]] timespec lastChange(const std::filesystem::path& dir) {
    const Stat st = statOf(dir);
    return std::max(st.st_mtim, st.st_ctim, before);
}

// Sets the modification time; the change time becomes the host's present.
void setModified(const std::filesystem::path& dir, timespec modified) {
    // The first entry is the access time, left as it is; the second is the modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    // A failed ASSERT returns from this helper alone; the calling test carries on with the failure
    // recorded.
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), times, 0), 0) << dir;
}

void touch(const std::filesystem::path& file) {
    std::ofstream{file};
}

// The host name found, "-" for none, or the text of the failure.
[[nodiscard]] std::string outcome(const std::function<std::optional<std::string>()>& find) {
    try {
        return find().value_or("-");
    } catch (const DosError& e) {
        return e.what();
    }
}

// A cache that keeps small directories, under a clock the test sets; by default the clock
// stands a day ahead of the host's, so every directory counts as settled.
class Cache : public ::testing::Test {
protected:
    // Measured from the change time of the fresh drive root, so the starting point is the host's
    // own file time.
    Cache() { now = later(statOf(drive.root()).st_ctim, 86400 * nanosecondsPerSecond); }

    // As the tests below show, the limits are the fewest entries worth keeping, the number of
    // directories held and the memory for listings. The clock reads now through this at each call,
    // so moving it also affects a cache already made.
    [[nodiscard]] DirectoryCache makeCache(DirectoryCacheLimits limits = {1, 4, 1 << 20}) {
        return DirectoryCache(limits, [this] { return now; });
    }

    // A directory of a few files whose modification time lies far back, so that any entry
    // made in it afterwards changes it, however fine the host's clock.
    [[nodiscard]] std::filesystem::path settledDir(const std::string& relative) const {
        // With Sub this makes six entries, a count the test of the small-directory limit relies
        // on. Two names differ only in case, which needs a host file system that tells case apart.
        for (const char* name :
             {"Target.Dat", "TARGET.DAT", "readme.TXT", "příliš.txt", "日本.txt"}) {
            drive.write(relative + "/" + name, "");
        }
        drive.makeDir(relative + "/Sub");
        // Must come last, because making an entry sets the directory's modification time to the
        // present. The change time still becomes the present, but the clock's day of lead covers
        // that.
        setModified(drive / relative, longAgo);
        return drive / relative;
    }

    [[nodiscard]] std::string find(DirectoryCache& cache, const std::filesystem::path& dir,
                                   const std::string& dosName) const {
        return outcome([&] { return cache.find(dir, dosName); });
    }

    TempDrive drive;
    timespec now{};
};

TEST_F(Cache, AnswersAsAReadingOfTheDirectoryDoes) {
    const std::filesystem::path dir = settledDir("BIG");
    const std::pair<std::string, std::string> cases[] = {
        {"target.dat", "TARGET.DAT"},  // the smallest of the names that differ only in case
        {"Target.Dat", "TARGET.DAT"},
        {"README.txt", "readme.TXT"},
        {ui::cp852::text("PŘÍLIŠ.TXT"), "příliš.txt"},
        {"日本.TXT", "日本.txt"},  // 852 cannot hold it: the host bytes stand for it
        {"SUB", "Sub"},
        {"missing.dat", "-"},
    };
    DirectoryCache cache = makeCache();
    // The first lookup reads the directory; later ones, including the whole second round, can be
    // answered from the kept listing and must give the same names.
    for (const char* round : {"read", "kept"}) {
        for (const auto& [dosName, expected] : cases) {
            EXPECT_EQ(find(cache, dir, dosName), expected) << dosName << ", " << round;
            // findEntry is the reference without a cache. The init-capture gives the lambda a
            // variable of its own, since a structured binding cannot be captured directly before
            // C++20.
            EXPECT_EQ(outcome([&, dosName = dosName] { return findEntry(dir, dosName); }), expected)
                << dosName;
        }
        EXPECT_TRUE(cache.keeps(dir)) << round;
    }
}

struct ChangeCase {
    const char* what;
    std::function<void(const std::filesystem::path& dir)> change;
    // Looked up both before the change, to fill the cache, and after it.
    const char* dosName;
    const char* expected;
};

TEST_F(Cache, FollowsEveryChangeToAKeptDirectory) {
    namespace fs = std::filesystem;
    const ChangeCase cases[] = {
        {"a new file", [](const fs::path& d) { touch(d / "New.Dat"); }, "NEW.DAT", "New.Dat"},
        {"a new directory", [](const fs::path& d) { fs::create_directory(d / "Archiv"); }, "archiv",
         "Archiv"},
        {"a renamed file", [](const fs::path& d) { fs::rename(d / "readme.TXT", d / "x.txt"); },
         "readme.txt", "-"},
        {"the new name of a renamed file",
         [](const fs::path& d) { fs::rename(d / "readme.TXT", d / "Notes.txt"); }, "notes.txt",
         "Notes.txt"},
        {"a deleted file", [](const fs::path& d) { fs::remove(d / "readme.TXT"); }, "README.TXT",
         "-"},
        {"a changed letter case",
         [](const fs::path& d) { fs::rename(d / "readme.TXT", d / "README.TXT"); }, "readme.txt",
         "README.TXT"},
        {"a smaller spelling beside", [](const fs::path& d) { touch(d / "README.TXT"); },
         "readme.txt", "README.TXT"},
        {"the smallest spelling deleted", [](const fs::path& d) { fs::remove(d / "TARGET.DAT"); },
         "target.dat", "Target.Dat"},
    };
    int n = 0;
    for (const ChangeCase& c : cases) {
        // Each case changes its directory for good, so each gets a new one: case0, case1 and so
        // on.
        const fs::path dir = settledDir("case" + std::to_string(n++));
        DirectoryCache cache = makeCache();
        (void)find(cache, dir, c.dosName);
        // If the listing were not kept, the lookup after the change would read the directory
        // anyway and the case would prove nothing.
        ASSERT_TRUE(cache.keeps(dir)) << c.what;
        c.change(dir);
        EXPECT_EQ(find(cache, dir, c.dosName), c.expected) << c.what;
    }
}

struct SettleCase {
    const char* what;
    bool modifiedAhead;     // the modification time set 3 seconds ahead of the host's clock
    long long clockOffset;  // nanoseconds after the later of the two times
    bool kept;
};

TEST_F(Cache, KeepsAListingOnlyOnceItsDirectoryHasStoodTwoSeconds) {
    constexpr long long second = nanosecondsPerSecond;
    const SettleCase cases[] = {
        {"changed just under two seconds before", false, 2 * second - 1, false},
        {"changed two seconds before", false, 2 * second, true},
        {"modified just under two seconds before", true, 2 * second - 1, false},
        {"modified two seconds before", true, 2 * second, true},
        {"changed after the clock's time", false, -second, false},
    };
    const std::filesystem::path dir = settledDir("BIG");
    for (const SettleCase& c : cases) {
        timespec hostNow{};
        ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &hostNow), 0);
        // Decides which of the two times is the later one. Setting the modification time moves the
        // change time to the present, so with 2001 as modification time the change time counts,
        // and with one 3 seconds ahead the modification time does.
        setModified(dir, c.modifiedAhead ? later(hostNow, 3 * second) : longAgo);
        // The boundary is exact: 1.999999999 seconds after the last change the listing is not
        // kept, at 2 seconds it is.
        now = later(lastChange(dir), c.clockOffset);
        // A new cache for each case, so that keeps() cannot report a listing from the case before.
        DirectoryCache cache = makeCache();
        EXPECT_EQ(find(cache, dir, "target.dat"), "TARGET.DAT") << c.what;
        EXPECT_EQ(cache.keeps(dir), c.kept) << c.what;
    }
}

TEST_F(Cache, AFileMadeWithinTheTickOfARecentReadingIsFound) {
    const std::filesystem::path dir = settledDir("BIG");
    // A null times argument sets both the access and the modification time to the present.
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), nullptr, 0), 0);
    const timespec modified = statOf(dir).st_mtim;
    // One second after the last change is inside the two-second limit, so the reading below may be
    // used for its answer but not kept.
    now = later(lastChange(dir), nanosecondsPerSecond);
    DirectoryCache cache = makeCache();
    EXPECT_EQ(find(cache, dir, "fresh.dat"), "-");
    EXPECT_FALSE(cache.keeps(dir));
    // The new entry leaves the modification time as the reading saw it, as when both fall
    // within one tick of the host's clock.
    touch(dir / "Fresh.Dat");
    // Putting the old time back hides the new file from a comparison of modification times. It is
    // found because no listing was kept and the directory is read again.
    setModified(dir, modified);
    EXPECT_EQ(find(cache, dir, "fresh.dat"), "Fresh.Dat");
}

TEST_F(Cache, KeepsTheDirectoriesUsedLast) {
    DirectoryCache cache = makeCache({1, 2, 1 << 20});
    const std::filesystem::path a = settledDir("A");
    const std::filesystem::path b = settledDir("B");
    const std::filesystem::path c = settledDir("C");
    // Using A a second time makes B the one unused for longest, so C pushes out B. If the order of
    // first reading decided, A would go instead.
    for (const auto& dir : {a, b, a, c}) {
        EXPECT_EQ(find(cache, dir, "readme.txt"), "readme.TXT") << dir;
    }
    EXPECT_TRUE(cache.keeps(a));
    EXPECT_FALSE(cache.keeps(b));
    EXPECT_TRUE(cache.keeps(c));
}

TEST_F(Cache, KeepsNeitherSmallDirectoriesNorOnesBeyondItsMemory) {
    // A listing needs at least 7 entries here, and the memory limit is 2048 bytes.
    DirectoryCache cache = makeCache({7, 4, 2048});
    const std::filesystem::path six = settledDir("SIX");
    const std::filesystem::path seven = settledDir("SEVEN");
    // The seventh entry, just enough. It also renews the modification time, which does no harm
    // with the clock a day ahead.
    drive.write("SEVEN/SEVEN.TXT", "");
    const std::string longName(200, 'n');
    // Twenty entries are well over the minimum, so memory alone decides: ten names of 201 bytes
    // and ten of 202 make 4030 bytes, more than 2048.
    for (int i = 0; i < 20; ++i) {
        drive.write("LARGE/" + longName + std::to_string(i), "");
    }
    const std::filesystem::path large = drive / "LARGE";
    setModified(large, longAgo);

    EXPECT_EQ(find(cache, six, "readme.txt"), "readme.TXT");
    EXPECT_EQ(find(cache, seven, "readme.txt"), "readme.TXT");
    // A directory too large to keep must still be answered correctly.
    EXPECT_EQ(find(cache, large, std::string(200, 'N') + "7"), longName + "7");
    EXPECT_FALSE(cache.keeps(six));
    EXPECT_TRUE(cache.keeps(seven));
    EXPECT_FALSE(cache.keeps(large));
}

TEST_F(Cache, FailsAsAReadingOfTheDirectoryDoes) {
    drive.write("FILE.TXT", "");
    DirectoryCache cache = makeCache();
    // A missing directory and a file in a directory's place give the same text.
    EXPECT_EQ(find(cache, drive / "NOWHERE", "x"), "Path not found");
    EXPECT_EQ(find(cache, drive / "FILE.TXT", "x"), "Path not found");

    const std::filesystem::path dir = settledDir("BIG");
    EXPECT_EQ(find(cache, dir, "readme.txt"), "readme.TXT");
    // The listing was kept until now, but it must not answer for a directory that is gone, and it
    // has to be dropped.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(find(cache, dir, "readme.txt"), "Path not found");
    EXPECT_FALSE(cache.keeps(dir));
}

TEST_F(Cache, ADirectoryPutInThePlaceOfAKeptOneIsReadAfresh) {
    const std::filesystem::path dir = settledDir("BIG");
    DirectoryCache cache = makeCache();
    EXPECT_EQ(find(cache, dir, "readme.txt"), "readme.TXT");
    // The old directory lives on under another name, so the host cannot give its inode number to
    // the new one.
    std::filesystem::rename(dir, drive / "OLD");
    drive.write("BIG/README.txt", "");
    // Gives the new directory the same modification time as the kept one had, so that time alone
    // cannot tell them apart. The different letter case in README.txt shows which of the two was
    // read.
    setModified(dir, longAgo);
    EXPECT_EQ(find(cache, dir, "readme.txt"), "README.txt");
}

}  // namespace
}  // namespace dos
