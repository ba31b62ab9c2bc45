#include "archivers/ArchiveReader.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archivers/MemberStream.h"
#include "tests/archivers/Sandbox.h"
#include "tests/archivers/StoppedAppend.h"
#include "tests/archivers/ZipFixtures.h"

// The archive as a reader in a program of its own sees it (MORAK's search, show and check):
// beside an append under way the old archive, without waiting; a stopped append settled
// first, or, for a reader that must change nothing, only judged.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class ArchiveReaderTest : public ::testing::Test {
protected:
    ArchiveReaderTest() {
        writeArchive(archive(), {{"GAME.C", noise(30000)}});
        old_ = readFile(archive());
        writeFile(input(), "int added;\n" + noise(200000));
    }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }
    [[nodiscard]] fs::path intent() const { return box.c() / ".HRY.ZIP.intent"; }
    [[nodiscard]] fs::path input() const { return box.root() / "NEW.C"; }

    struct Read {
        Names members;
        bool besideAppend = false;
        std::optional<AppendVerdict> stopped;
    };
    [[nodiscard]] Read read(StoppedAppend stopped) const {
        Progress progress;
        const ArchiveReader reader(archive(), "HRY.ZIP", progress, stopped);
        Read what{{}, reader.besideAppend(), reader.stoppedAppend()};
        CentralDirectory records = reader.file().directory();
        while (const auto record = records.next()) {
            what.members.emplace_back(record->name);
            // Every member reads whole: no mapped byte lies past what the file holds.
            EXPECT_EQ(streamMember(reader.file(), *record, progress,
                                   [](const unsigned char*, std::size_t) { return true; }),
                      Reading::whole);
        }
        return what;
    }

    Sandbox box;
    std::string old_;
};

TEST_F(ArchiveReaderTest, BesideAnAppendUnderWayTheOldArchiveIsRead) {
    killAppend(box, archive(), input(), Left::mostOfTheMember);
    const std::string left = readFile(archive());
    const HeldArchive underWay(archive());
    for (const StoppedAppend stopped : {StoppedAppend::settle, StoppedAppend::leave}) {
        const Read what = read(stopped);
        EXPECT_EQ(what.members, Names{"GAME.C"});
        EXPECT_TRUE(what.besideAppend);
        EXPECT_EQ(what.stopped, std::nullopt);
        EXPECT_TRUE(readFile(archive()) == left) << "the append's own";
        EXPECT_TRUE(fs::exists(intent()));
    }
}

// Whatever a stopped append left: left alone, it reads as settling it would leave it; settled,
// it is what it read.
TEST_F(ArchiveReaderTest, AStoppedAppendIsReadAsSettlingLeavesIt) {
    struct Case {
        const char* what;
        std::optional<Left> left;  // nothing: a hostile intent beside the old archive
        AppendVerdict verdict;
        Names members;
    };
    const Case cases[] = {
        {"cut short", Left::mostOfTheMember, AppendVerdict::cutBack, {"GAME.C"}},
        {"whole", Left::wholeAppend, AppendVerdict::keep, {"GAME.C", "NEW.C"}},
        {"a hostile intent", std::nullopt, AppendVerdict::stale, {"GAME.C"}},
    };
    for (const Case& c : cases) {
        writeFile(archive(), old_);
        if (c.left) {
            killAppend(box, archive(), input(), *c.left);
        } else {
            writeFile(intent(), "pkzip append\nold length 7\ninode 1\n");
        }
        const std::string left = readFile(archive());
        const Read looked = read(StoppedAppend::leave);
        EXPECT_EQ(looked.members, c.members) << c.what;
        EXPECT_EQ(looked.stopped, c.verdict) << c.what;
        EXPECT_FALSE(looked.besideAppend) << c.what;
        EXPECT_TRUE(readFile(archive()) == left) << c.what << ": left alone";
        EXPECT_TRUE(fs::exists(intent())) << c.what;

        const Read settled = read(StoppedAppend::settle);
        EXPECT_EQ(settled.members, c.members) << c.what;
        EXPECT_EQ(settled.stopped, c.verdict) << c.what;
        EXPECT_FALSE(fs::exists(intent())) << c.what;
        EXPECT_EQ(box.run(ukaz(), {"HRY"}).out,
                  c.members.size() == 1 ? "GAME.C\n" : "GAME.C\nNEW.C\n")
            << c.what;
    }
}

// A reader that settled holds no lock while it reads on: an add does not wait for it, and what
// the reader mapped stays whole.
TEST_F(ArchiveReaderTest, AReaderThatSettledHoldsUpNoUpdate) {
    killAppend(box, archive(), input(), Left::mostOfTheMember);
    Progress progress;
    const ArchiveReader reader(archive(), "HRY.ZIP", progress);
    ASSERT_EQ(reader.stoppedAppend(), AppendVerdict::cutBack);
    const StartedTool add = box.start(pkzip(), {"-a", "HRY", input().string()});
    siginfo_t info{};
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         info.si_pid == 0 && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(add.pid), &info, WEXITED | WNOHANG | WNOWAIT),
                  0);
    }
    if (info.si_pid == 0) {
        ::kill(add.pid, SIGKILL);
    }
    const ToolRun added = Sandbox::wait(add);
    ASSERT_EQ(info.si_pid, add.pid) << "the add waited for the reader";
    expectSuccess(added);
    EXPECT_EQ(box.run(ukaz(), {"HRY"}).out, "GAME.C\nNEW.C\n");
    CentralDirectory records = reader.file().directory();
    const auto record = records.next();
    ASSERT_TRUE(record);
    EXPECT_EQ(streamMember(reader.file(), *record, progress,
                           [](const unsigned char*, std::size_t) { return true; }),
              Reading::whole);
}

}  // namespace
}  // namespace archivers::testing
