/*
 * Runs pkunzip on small archives written for each case and judges it by its exit status, its error
 * text and what then lies in the destination directory. The fixture owns the sandbox, and nearly
 * every extraction goes through extract(), which hands back the run for the test to judge. Tests
 * that loop over fileSystems() hold both ways of making the output file to the same result. Cases
 * of one test share a destination, so a round that leaves a file there removes it before the next
 * one lists the directory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The mask can only be read by setting it, so it is 0 for a moment and then put back; a file
// another thread created in between would get wider permissions.
[[nodiscard]] mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Extraction into a new file without a name, and where the file system cannot make one,
// into a hidden temporary.
[[nodiscard]] std::vector<RunOptions> fileSystems() {
    // The fault travels in the environment of the program being run, so the test's own file calls
    // are untouched. The plain options come first in the list.
    RunOptions withoutUnnamedFiles;
    withoutUnnamedFiles.environment = {"LD_PRELOAD=" + faultShim(), "ARCHIVERS_FAULT=no-tmpfile"};
    return {RunOptions{}, withoutUnnamedFiles};
}

class PkunzipTest : public ::testing::Test {
protected:
    // create_directory makes one level only, so the sandbox must already hold the parent. It does,
    // since box is a member and is built before this body runs.
    PkunzipTest() { fs::create_directory(dest()); }

    // The commands name this archive as HRY, so the tests also rely on pkunzip adding the
    // extension and looking in the directory it is run from.
    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }
    [[nodiscard]] fs::path dest() const { return box.d() / "out"; }

    // Switches go before the archive, the member and the destination. The result is returned
    // unchecked, because many tests expect a failure.
    [[nodiscard]] ToolRun extract(const std::string& member, bool overwrite = false,
                                  const RunOptions& options = {}) const {
        std::vector<std::string> args{"-e"};
        if (overwrite) {
            args.emplace_back("-o");
        }
        args.insert(args.end(), {"HRY", member, dest().string()});
        return box.run(pkunzip(), args, options);
    }

    Sandbox box;
};

// The member is asked for in another case and with its path, yet the file takes the archive's
// spelling without the directory: SRC/GAME.C gives Game.c. Without -o a leftover file would make
// the second round fail, hence the removal.
TEST_F(PkunzipTest, ExtractsTheMemberUnderItsBareName) {
    writeArchive(archive(), {{"src/Game.c", "int main() {}\n"}, {"other", "2"}});
    for (const auto& options : fileSystems()) {
        expectSuccess(extract("SRC/GAME.C", false, options));
        EXPECT_EQ(entries(dest()), Names{"Game.c"});
        EXPECT_EQ(readFile(dest() / "Game.c"), "int main() {}\n");
        fs::remove(dest() / "Game.c");
    }
}

TEST_F(PkunzipTest, TheCurrentDirectoryIsTheDefault) {
    writeArchive(archive(), {{"GAME.C", "x"}});
    expectSuccess(box.run(pkunzip(), {"-e", "HRY", "game.c"}));
    EXPECT_EQ(readFile(box.c() / "GAME.C"), "x");
}

// Of the mode, only the executable bits of a regular file count (see the time and mode table).
TEST_F(PkunzipTest, LinksAndSetIdBitsFromTheArchiveAreNeverApplied) {
    // The link's data is the path it would point to, as ZIP stores symlinks, so a tool that
    // honoured the type would create a real link here.
    writeArchive(archive(), {{"link", "/etc/passwd", false, S_IFLNK | 0777},
                             {"suid", "#!/bin/sh\n", false, S_IFREG | 04777}});
    for (const std::string name : {"link", "suid"}) {
        expectSuccess(extract(name));
        struct stat st {};
        // lstat looks at the entry itself; stat would follow a link to /etc/passwd, find a regular
        // file and let the check pass.
        ASSERT_EQ(::lstat((dest() / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        // For suid, 04777 loses its set-id and extra write bits and gives 0755; the link is no
        // regular file, so its executable bits do not count and it gets 0644. Under a umask of 077
        // these become 0700 and 0600.
        EXPECT_EQ(st.st_mode & 07777, (name == "suid" ? 0755 : 0644) & ~currentUmask()) << name;
    }
    EXPECT_EQ(readFile(dest() / "link"), "/etc/passwd");
}

// What lies in the destination under the member's name before the extraction.
struct Existing {
    const char* what;
    // Each function must create exactly one entry, because the tests take listing.front() as the
    // file in question. The victim lies outside the destination and matters only to the symlink
    // cases.
    void (*make)(const fs::path& dest, const fs::path& victim);
};

// The dangling link points to victim.new, which does not exist; writing through the link would
// create it, and that is what the tests look for.
const Existing existingEntries[] = {
    {"the same name", [](const auto& d, const auto&) { writeFile(d / "game.c", "mine"); }},
    {"another case", [](const auto& d, const auto&) { writeFile(d / "GAME.C", "mine"); }},
    {"a symlink", [](const auto& d, const auto& v) { fs::create_symlink(v, d / "game.c"); }},
    {"a dangling symlink",
     [](const auto& d, const auto& v) { fs::create_symlink(v.string() + ".new", d / "game.c"); }},
};

TEST_F(PkunzipTest, WithoutOverwriteAnExistingFileIsLeftAlone) {
    writeArchive(archive(), {{"game.c", "archived"}});
    const auto victim = box.root() / "victim";
    for (const auto& options : fileSystems()) {
        for (const auto& existing : existingEntries) {
            writeFile(victim, "victim");
            existing.make(dest(), victim);
            const auto listing = entries(dest());
            const auto run = extract("GAME.C", false, options);
            expectFailure(run);
            EXPECT_NE(run.err.find("File already exists"), std::string::npos) << run.err;
            EXPECT_EQ(entries(dest()), listing) << existing.what;
            EXPECT_EQ(readFile(victim), "victim") << existing.what;
            EXPECT_FALSE(fs::exists(victim.string() + ".new")) << existing.what;
            // Symlinks are left out because reading one would give the victim's text, or nothing
            // where the link dangles.
            if (!fs::is_symlink(dest() / listing.front())) {
                EXPECT_EQ(readFile(dest() / listing.front()), "mine") << existing.what;
            }
            fs::remove(dest() / listing.front());
        }
    }
}

TEST_F(PkunzipTest, OverwriteReplacesTheFileItselfNeverWhatALinkPointsTo) {
    writeArchive(archive(), {{"game.c", "archived"}});
    const auto victim = box.root() / "victim";
    for (const auto& options : fileSystems()) {
        for (const auto& existing : existingEntries) {
            writeFile(victim, "victim");
            existing.make(dest(), victim);
            const auto listing = entries(dest());
            expectSuccess(extract("GAME.C", true, options));
            // An entry that differs only in case is the same file and keeps its spelling.
            EXPECT_EQ(entries(dest()), listing) << existing.what;
            // The listing was taken before the extraction, so this is the old spelling: GAME.C
            // stays GAME.C although the member is game.c.
            const auto file = dest() / listing.front();
            EXPECT_FALSE(fs::is_symlink(file)) << existing.what;
            EXPECT_EQ(readFile(file), "archived") << existing.what;
            EXPECT_EQ(readFile(victim), "victim") << existing.what;
            EXPECT_FALSE(fs::exists(victim.string() + ".new")) << existing.what;
            fs::remove(file);
        }
    }
}

// Both slash and backslash separate directories, and only the last part, x, names the output.
// Followed literally, ../x would land in box.d(), one level above the destination.
TEST_F(PkunzipTest, NamesWithAPathNeverLeaveTheDestination) {
    for (const std::string name : {"../x", "../../x", "/etc/x", "a/../../x", "a\\..\\..\\x"}) {
        writeArchive(archive(), {{name, "payload"}});
        expectSuccess(extract(name));
        EXPECT_EQ(entries(dest()), Names{"x"}) << name;
        EXPECT_EQ(readFile(dest() / "x"), "payload") << name;
        EXPECT_FALSE(fs::exists(box.d() / "x")) << name;
        EXPECT_FALSE(fs::exists(box.root() / "x")) << name;
        fs::remove(dest() / "x");
    }
}

// The first four names have no usable last part: it is a dot, two dots or empty. The others hold a
// control character (7, 27 or 127), which could upset a terminal that lists them.
TEST_F(PkunzipTest, NamesThatCannotBeAFileAreRefused) {
    for (const std::string name : {"..", "a/..", ".", "dir/", "bell\a", "esc\x1b[31m", "\x7f"}) {
        writeArchive(archive(), {{name, "payload"}});
        expectFailure(extract(name));
        EXPECT_EQ(entries(dest()), Names{}) << name;
    }
}

TEST_F(PkunzipTest, ACrcErrorLeavesNoOutputBehind) {
    // Stored, so the data lies in the archive as it is; the damage is near its end, after
    // much of it has been written.
    const auto data = noise(200000);
    writeArchive(archive(), {{"big.bin", data, true}});
    // This damages byte 199990 of 200000. Stored data has no compressed structure to break, so
    // only the CRC, complete after the last byte, can reveal it.
    flipByte(archive(), offsetOf(archive(), data) + data.size() - 10);
    expectFailure(extract("big.bin"));
    EXPECT_EQ(entries(dest()), Names{});

    // With -o the old file must survive too, so it may be replaced only once the new data has
    // passed its check.
    writeFile(dest() / "big.bin", "mine");
    expectFailure(extract("big.bin", true));
    EXPECT_EQ(entries(dest()), Names{"big.bin"});
    EXPECT_EQ(readFile(dest() / "big.bin"), "mine");
}

// In turn: no archive at all, an archive of zero bytes, an archive without the member, and a
// destination directory that does not exist.
TEST_F(PkunzipTest, AMissingMemberOrArchiveIsAFailure) {
    expectFailure(extract("GAME.C"));
    writeFile(archive(), "");
    expectFailure(extract("GAME.C"));
    writeArchive(archive(), {{"other", "2"}});
    expectFailure(extract("GAME.C"));
    expectFailure(box.run(pkunzip(), {"-e", "HRY", "other", (box.d() / "none").string()}));
    EXPECT_EQ(entries(dest()), Names{});
}

TEST_F(PkunzipTest, AnExactNameIsPreferredToOneThatDiffersInCase) {
    writeArchive(archive(), {{"game.c", "lower"}, {"GAME.C", "upper"}});
    const std::pair<std::string, std::string> cases[] = {
        {"GAME.C", "upper"}, {"game.c", "lower"}, {"Game.C", "lower"},  // no exact match: the first
    };
    for (const auto& [asked, data] : cases) {
        expectSuccess(extract(asked, true));
        // The output's name follows the member chosen, so it is read from the listing; the size
        // check keeps front() from being called on an empty one.
        const auto names = entries(dest());
        ASSERT_EQ(names.size(), 1u) << asked;
        EXPECT_EQ(readFile(dest() / names.front()), data) << asked;
        fs::remove(dest() / names.front());
    }
}

TEST_F(PkunzipTest, MembersItCannotReadAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        // Empty for the encrypted case, which keeps the method it was written with.
        std::optional<std::uint16_t> method;
        bool encrypted;
        std::string reason;
    };
    // The whole reason, as MORAK shows it beneath its own text.
    const Case cases[] = {
        {"encrypted", std::nullopt, true, "pkunzip: GAME.C is encrypted: Permission denied\n"},
        {"LZMA, as Python's zipfile writes it", 14, false,
         "pkunzip: GAME.C is compressed with LZMA: Bad file mode\n"},
        {"bzip2", 12, false, "pkunzip: GAME.C is compressed with bzip2: Bad file mode\n"},
        {"Deflate64", 9, false, "pkunzip: GAME.C is compressed with Deflate64: Bad file mode\n"},
        {"an unknown method", 77, false,
         "pkunzip: GAME.C is compressed with method 77: Bad file mode\n"},
    };
    for (const auto& c : cases) {
        // The member is written stored and given another method number afterwards, so the refusal
        // has to come from that number.
        Member member("GAME.C", "int main() {}\n", true);
        if (c.encrypted) {
            member.password = "secret";
        }
        writeArchive(archive(), {member, {"other", "2"}});
        if (c.method) {
            setMethod(archive(), "GAME.C", *c.method);
        }
        const auto run = extract("GAME.C");
        expectFailure(run);
        EXPECT_EQ(run.err, c.reason) << c.what;
        EXPECT_EQ(entries(dest()), Names{}) << c.what;
        // The archive still lists it and takes updates around it.
        EXPECT_EQ(box.run(ukaz(), {"HRY"}).out, "GAME.C\nother\n") << c.what;
    }
}

// Where pkunzip has a file open in dir, as /proc shows it (an unnamed file reads as deleted).
[[nodiscard]] bool writingInto(pid_t pid, const fs::path& dir) {
    // With an error code, a process that has already gone yields no entries and a descriptor
    // closed meanwhile yields an empty path, instead of an exception.
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        // The added slash matters: an open descriptor on the directory itself does not count, nor
        // does a sibling whose name merely begins the same way.
        if (fs::read_symlink(fd.path(), ec).string().starts_with(dir.string() + "/")) {
            return true;
        }
    }
    return false;
}

TEST_F(PkunzipTest, AnInterruptedExtractionLeavesNothingInTheDestination) {
    writeArchive(archive(), {{"big.bin", noise(4 << 20), true}});
    struct Case {
        const char* faults;
        int signal;
    };
    // Killed outright, only a file without a name leaves nothing behind.
    const Case cases[] = {{"slow-write", SIGINT},
                          {"slow-write", SIGTERM},
                          {"slow-write", SIGHUP},
                          {"slow-write", SIGKILL},
                          {"slow-write,no-tmpfile", SIGINT},
                          {"slow-write,no-tmpfile", SIGTERM},
                          {"slow-write,no-tmpfile", SIGHUP}};
    for (const auto [faults, signal] : cases) {
        RunOptions slow;
        slow.environment = {"LD_PRELOAD=" + faultShim(), std::string("ARCHIVERS_FAULT=") + faults};
        const auto started =
            box.start(pkunzip(), {"-e", "-o", "HRY", "big.bin", dest().string()}, slow);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The signal must arrive while the output file is open; sent earlier, it would find
        // nothing to clean up and prove nothing. The deadline keeps a failed start from hanging
        // the test.
        while (!writingInto(started.pid, dest()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(started.pid, signal);
        // A death by signal is reported as 128 plus its number, so SIGINT gives 130 and SIGKILL
        // 137. Waiting first also means the destination is listed only after the process has
        // ended.
        EXPECT_EQ(Sandbox::wait(started).status, 128 + signal) << faults;
        EXPECT_EQ(entries(dest()), Names{}) << faults << ", signal " << signal;
    }
}

}  // namespace
}  // namespace archivers::testing
