#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// What the tools tell MORAK on the status channel it gives them (MORAK_STATUS_FD): how far a
// long add or extract has read its input, and the reason of a failure; and that the channel
// never changes what a tool does.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The percentages of the progress lines, which must be all the lines but a reason.
[[nodiscard]] std::vector<int> percentages(const Lines& lines) {
    std::vector<int> found;
    for (const auto& line : lines) {
        // The prefix is nine characters long, so "progress 42" leaves "42" for stoi, which throws
        // when no number follows.
        if (line.rfind("progress ", 0) == 0) {
            found.push_back(std::stoi(line.substr(9)));
        }
    }
    return found;
}

void expectProgressLines(const Lines& lines) {
    const auto found = percentages(lines);
    ASSERT_FALSE(found.empty());
    // percentages skips other lines, so equal sizes mean that each line reported progress.
    EXPECT_EQ(found.size(), lines.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_GE(found[i], 0);
        EXPECT_LE(found[i], 100);
        if (i > 0) {
            // A repeated percentage fails as well as a falling one: 10, 10 is as wrong as 10, 9.
            EXPECT_GT(found[i], found[i - 1]) << "only when the percentage changed, rising";
        }
    }
}

class StatusChannelTest : public ::testing::Test {
protected:
    StatusChannelTest() {
        fs::create_directory(box.root() / "in");
        writeFile(box.root() / "in" / "NEW.BIN", noise(8 << 20, 2));
        writeFile(bigInput(), noise(8 << 20));
        // The member big.bin and the input BIG.BIN differ only in case, and the tests expect
        // adding the input to replace the member. Both hold noise from seed 1, but the input is 8
        // MiB and the member 4 MiB.
        writeArchive(archive(), {{"first", "1"}, {"big.bin", noise(4 << 20), true}});
    }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }
    [[nodiscard]] fs::path bigInput() const { return box.root() / "in" / "BIG.BIN"; }

    Sandbox box;
};

TEST_F(StatusChannelTest, AnAddReportsTheShareOfTheFileRead) {
    // A new member is appended; a member of the same name is replaced by a rewrite.
    for (const auto& input : {box.root() / "in" / "NEW.BIN", bigInput()}) {
        StatusPipe status;
        expectSuccess(box.run(pkzip(), {"-a", "HRY", input.string()}, status.options()));
        expectProgressLines(status.lines());
    }
    // The replaced member keeps its place and its lower-case name, while the new one goes to the
    // end.
    EXPECT_EQ(memberNames(archive()), (Lines{"first", "big.bin", "NEW.BIN"}));
}

TEST_F(StatusChannelTest, AnExtractionReportsTheShareOfTheMemberRead) {
    StatusPipe status;
    expectSuccess(
        box.run(pkunzip(), {"-e", "-o", "HRY", "big.bin", box.d().string()}, status.options()));
    expectProgressLines(status.lines());
}

TEST_F(StatusChannelTest, AFailureSendsItsReasonOnce) {
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> args;
        // The text without its line feed: standard error must hold it with one added, and the
        // channel must hold it after "reason ".
        std::string reason;
    };
    const Case cases[] = {
        {"a missing file",
         pkzip(),
         {"-a", "HRY", "C:\\NONE.C"},
         "pkzip: opening C:\\NONE.C: File not found"},
        {"a missing member",
         pkunzip(),
         {"-e", "HRY", "NONE.C"},
         "pkunzip: finding NONE.C in HRY.ZIP: File not found"},
        {"a drive not ready", ukaz(), {"Q:\\HRY"}, "ukaz: finding Q:\\HRY.ZIP: Disk not ready"},
    };
    for (const auto& c : cases) {
        StatusPipe status;
        const auto run = box.run(c.program, c.args, status.options());
        expectFailure(run);
        EXPECT_EQ(run.err, c.reason + "\n") << c.what;
        // Comparing with a list of one element also proves that the reason came once and that no
        // progress line came with it.
        EXPECT_EQ(status.lines(), Lines{"reason " + c.reason}) << c.what;
    }
}

TEST_F(StatusChannelTest, AListingThatCannotBeWrittenStillSendsItsReason) {
    // On a disk with no room, "ukaz HRY> list.lst" can write neither its list nor its reason
    // there: the channel still carries it.
    StatusPipe status;
    RunOptions options = status.options();
    // Opening /dev/full succeeds and each write to it fails with "no space left", so the run
    // starts normally and fails only on output.
    options.standardOutput = "/dev/full";
    const auto run = box.run(ukaz(), {"HRY"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(status.lines(), Lines{"reason ukaz: writing the list: Disk full"});
}

TEST_F(StatusChannelTest, AChannelNoOneReadsChangesNothing) {
    // Taken before the loop changes the archive, and compared at the end with the member names of
    // the fixture.
    const auto listing = box.run(ukaz(), {"HRY"});
    struct Case {
        const char* what;
        void (*spoil)(StatusPipe&);
    };
    const Case cases[] = {
        {"a full pipe", [](StatusPipe& pipe) { pipe.fill(); }},
        {"a pipe without a reader", [](StatusPipe& pipe) { pipe.closeReader(); }},
    };
    for (const auto& c : cases) {
        // The previous case has added NEW.BIN and replaced big.bin; without a fresh archive its
        // first add would be a replacement, not an append.
        writeArchive(archive(), {{"first", "1"}, {"big.bin", noise(4 << 20), true}});
        StatusPipe status;
        c.spoil(status);
        // One spoiled pipe serves all four runs of a case. Nothing calls lines, so the write end
        // stays open and a full pipe stays full.
        for (const auto& input : {box.root() / "in" / "NEW.BIN", bigInput()}) {
            expectSuccess(box.run(pkzip(), {"-a", "HRY", input.string()}, status.options()));
        }
        expectSuccess(
            box.run(pkunzip(), {"-e", "-o", "HRY", "big.bin", box.d().string()}, status.options()));
        expectFailure(box.run(pkunzip(), {"-e", "HRY", "NONE.C"}, status.options()));
        EXPECT_EQ(memberNames(archive()), (Lines{"first", "big.bin", "NEW.BIN"})) << c.what;
    }
    EXPECT_EQ(listing.out, "first\nbig.bin\n");
}

// A run that finds the archive's lock taken by another says so, and says when it has it; SIGTERM
// meanwhile (MORAK giving the wait up) ends it with nothing changed and nothing left beside it.
TEST_F(StatusChannelTest, AWaitForTheArchivesLockIsSaid) {
    const std::string before = readFile(archive());
    const int held = ::open(archive().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::vector<std::string> add{"-a", "HRY", (box.root() / "in" / "NEW.BIN").string()};
    {
        StatusPipe channel;
        const StartedTool started = box.start(pkzip(), add, channel.options());
        EXPECT_EQ(channel.nextLine(std::chrono::seconds(20)), "waiting HRY.ZIP");
        ::kill(started.pid, SIGTERM);
        const ToolRun run = Sandbox::wait(started);
        EXPECT_EQ(run.status, 128 + SIGTERM);
        EXPECT_EQ(channel.lines(), Lines{});
        EXPECT_TRUE(readFile(archive()) == before);
        EXPECT_EQ(besideArchive(archive()), std::vector<std::string>{});
    }
    StatusPipe channel;
    const StartedTool started = box.start(pkzip(), add, channel.options());
    EXPECT_EQ(channel.nextLine(std::chrono::seconds(20)), "waiting HRY.ZIP");
    ::close(held);
    expectSuccess(Sandbox::wait(started));
    const Lines after = channel.lines();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "locked");
    expectProgressLines(Lines(after.begin() + 1, after.end()));
    EXPECT_EQ(memberData(archive(), "NEW.BIN"), noise(8 << 20, 2));
}

TEST_F(StatusChannelTest, AVariableThatNamesNoChannelIsIgnored) {
    // No descriptor is handed over here, only the variable. The values cover an empty text, text
    // that is no number or only starts as one, a negative number, the standard outputs, a high
    // number the sandbox does not set up, and 2147483648, one more than a 32-bit int holds. For 1
    // and 2, the exact comparisons below would show any status line mixed into the outputs.
    for (const std::string value : {"", "x", "3x", "-1", "1", "2", "99", "2147483648"}) {
        RunOptions options;
        options.environment = {"MORAK_STATUS_FD=" + value};
        const auto run = box.run(ukaz(), {"HRY"}, options);
        EXPECT_EQ(run.status, 0) << value;
        EXPECT_EQ(run.out, "first\nbig.bin\n") << value;
        EXPECT_EQ(run.err, "") << value;
    }
}

}  // namespace
}  // namespace archivers::testing
