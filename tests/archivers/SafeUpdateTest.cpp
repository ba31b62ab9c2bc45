/*
 * Runs the real tools as child processes and disturbs them: by a second run, by a signal, or by a
 * preloaded shim that makes a sync, a rename or the disk space fail or kills the run at a numbered
 * step. Afterwards the archive is compared with bytes saved beforehand or with an expected member
 * list, and its directory is searched for leftovers. Tests that send a signal start the tool, wait
 * until its temporary file shows, signal, and then collect the run. Each started run has to be
 * passed to Sandbox::wait, which reaps the child and picks up its output.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// An update of an archive is all or nothing, whatever happens beside it or to it: another
// update at the same time, a full disk, a failing sync or rename, a signal, a kill.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Concurrent updates may finish in either order, so member order means nothing there. The sort
// goes by byte value, which puts "NEW.C" before "keep.txt".
[[nodiscard]] Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The helpers all look at one sandbox, so what temporaries() finds was left by this test's own
// runs.
class SafeUpdateTest : public ::testing::Test {
protected:
    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }

    // A file to add, in a directory of the sandbox outside the drives.
    [[nodiscard]] std::string input(const std::string& name, const std::string& bytes) const {
        // Writing a name again replaces the file, so loops may call this with the same name each
        // time.
        fs::create_directories(box.root() / "in");
        writeFile(box.root() / "in" / name, bytes);
        return (box.root() / "in" / name).string();
    }

    [[nodiscard]] Names temporaries() const { return besideArchive(archive()); }

    // Waits, with a bound, until an update is writing its new archive.
    [[nodiscard]] bool updateUnderWay() const {
        // The bound turns a run that ended before its temporary was seen into a failed test
        // instead of an endless loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (temporaries().empty()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // The temporary lives only as long as the run works on it, so the pause is short;
            // callers add 32 MiB of noise to keep it there longer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Sandbox box;
};

TEST_F(SafeUpdateTest, TwoAddsAtOnceKeepBothMembers) {
    // The seeds differ so that neither member can pass for the other, and the size gives the runs
    // time to overlap.
    const auto first = input("FIRST.C", noise(300000, 1));
    const auto second = input("SECOND.C", noise(300000, 2));
    for (int round = 0; round < 8; ++round) {
        // Every other round the two runs also race to create the archive.
        Names expected{"FIRST.C", "SECOND.C"};
        fs::remove(archive());
        // Even rounds start with old.txt and expect three names; odd rounds start without a file
        // and expect two. Overlap depends on scheduling, hence several rounds.
        if (round % 2 == 0) {
            writeArchive(archive(), {{"old.txt", noise(500000, 3)}});
            expected.push_back("old.txt");
        }
        // start() returns while the child still runs. With run() the first add would be finished
        // before the second began, and nothing would compete.
        const auto a = box.start(pkzip(), {"-a", "HRY", first});
        const auto b = box.start(pkzip(), {"-a", "HRY", second});
        expectSuccess(Sandbox::wait(a));
        expectSuccess(Sandbox::wait(b));
        EXPECT_EQ(sorted(memberNames(archive())), sorted(expected)) << "round " << round;
        EXPECT_EQ(memberData(archive(), "SECOND.C"), noise(300000, 2)) << "round " << round;
        EXPECT_EQ(temporaries(), Names{}) << "round " << round;
    }
}

TEST_F(SafeUpdateTest, AnAddAndADeleteAtOnceBothHappen) {
    const auto added = input("NEW.C", noise(300000, 4));
    for (int round = 0; round < 6; ++round) {
        writeArchive(archive(), {{"keep.txt", noise(400000, 5)}, {"gone.txt", "x"}});
        const auto a = box.start(pkzip(), {"-a", "HRY", added});
        // An update based on a copy read before the other finished would undo it: gone.txt would
        // be back or NEW.C missing. The upper-case name also relies on matching without regard to
        // case.
        const auto d = box.start(pkzip(), {"-d", "HRY", "GONE.TXT"});
        expectSuccess(Sandbox::wait(a));
        expectSuccess(Sandbox::wait(d));
        EXPECT_EQ(sorted(memberNames(archive())), (Names{"NEW.C", "keep.txt"}))
            << "round " << round;
    }
}

// The status says whether the change is on the disk; the archive agrees with it. An add of a
// new member appends, a replace and a delete rewrite the archive.
struct StatusCase {
    const char* what;
    std::string program;
    std::vector<std::string> args;  // "IN" stands for the file NEW.C to add, "SAME" for SECOND
    std::string fault;              // ARCHIVERS_FAULT for the preloaded shim, or none
    bool fullOutput;                // standard output on /dev/full
    // The expected exit status. With 1 the test requires the old bytes instead, so members stays
    // empty.
    int status;
    Names members;  // afterwards, when the status says the change is made
};

// The same fault ends differently by kind of update. With "rename", adding NEW.C returns 0 because
// an append renames nothing, while replacing SECOND returns 1 and keeps the old bytes. With
// "sync-dir" the change is already in place, so the status is 0. Lost output does not undo an add,
// a delete or an extraction, but a listing is nothing except its output and returns 1. The paths
// come from macros, so calling pkzip() during static initialization depends on no other object.
const StatusCase statusCases[] = {
    {"add, result to a full disk",
     pkzip(),
     {"-a", "HRY", "IN"},
     "",
     true,
     0,
     {"first", "second", "NEW.C"}},
    {"delete, result to a full disk", pkzip(), {"-d", "HRY", "SECOND"}, "", true, 0, {"first"}},
    {"extract, result to a full disk",
     pkunzip(),
     {"-e", "-o", "HRY", "first", "D:\\"},
     "",
     true,
     0,
     {"first", "second"}},
    {"list to a full disk", ukaz(), {"HRY"}, "", true, 1, {}},
    {"add, the saved directory or the append cannot be synced",
     pkzip(),
     {"-a", "HRY", "IN"},
     "sync-file",
     false,
     1,
     {}},
    // An append syncs no directory: the saved copy lies in the archive itself.
    {"add, a directory could not be synced",
     pkzip(),
     {"-a", "HRY", "IN"},
     "sync-dir",
     false,
     0,
     {"first", "second", "NEW.C"}},
    {"add, a rename would fail",
     pkzip(),
     {"-a", "HRY", "IN"},
     "rename",
     false,
     0,
     {"first", "second", "NEW.C"}},
    {"replace, the new archive cannot be synced",
     pkzip(),
     {"-a", "HRY", "SAME"},
     "sync-file",
     false,
     1,
     {}},
    {"replace, the rename fails", pkzip(), {"-a", "HRY", "SAME"}, "rename", false, 1, {}},
    {"replace, the directory cannot be synced",
     pkzip(),
     {"-a", "HRY", "SAME"},
     "sync-dir",
     false,
     0,
     {"first", "second"}},
    {"delete, the new archive cannot be synced",
     pkzip(),
     {"-d", "HRY", "second"},
     "sync-file",
     false,
     1,
     {}},
    {"delete, the rename fails", pkzip(), {"-d", "HRY", "second"}, "rename", false, 1, {}},
    {"delete, the directory cannot be synced",
     pkzip(),
     {"-d", "HRY", "second"},
     "sync-dir",
     false,
     0,
     {"first"}},
};

TEST_F(SafeUpdateTest, TheExitStatusSaysWhetherTheChangeIsMade) {
    const auto in = input("NEW.C", "int added;\n");
    // SECOND differs from the member second only in case, so adding it is a replace and the
    // lower-case name stays.
    const auto same = input("SECOND", "the second anew\n");
    for (const auto& c : statusCases) {
        writeArchive(archive(), {{"first", "1"}, {"second", noise(20000)}});
        const auto before = readFile(archive());
        RunOptions options;
        if (!c.fault.empty()) {
            // Only the child gets these variables. An LD_PRELOAD in the parent's environment is
            // dropped by start() in favour of this one.
            options.environment = {"LD_PRELOAD=" + faultShim(), "ARCHIVERS_FAULT=" + c.fault};
        }
        if (c.fullOutput) {
            options.standardOutput = "/dev/full";
        }
        // The table is const, so the placeholders are filled in on a copy. Only an argument equal
        // to "IN" or "SAME" as a whole is replaced.
        auto args = c.args;
        std::replace(args.begin(), args.end(), std::string("IN"), in);
        std::replace(args.begin(), args.end(), std::string("SAME"), same);
        const auto run = box.run(c.program, args, options);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        // A failure must explain itself in exactly one line. A success may be silent or give one
        // line of warning, as when the change is made but a sync failed.
        EXPECT_TRUE(isOneLine(run.err) || (run.status == 0 && run.err.empty()))
            << c.what << ": " << run.err;
        if (run.status == 0) {
            EXPECT_EQ(memberNames(archive()), c.members) << c.what;
        } else {
            // When output goes to /dev/full no capture file exists, and wait() returns an empty
            // string for it.
            EXPECT_EQ(run.out, "") << c.what;
            EXPECT_TRUE(readFile(archive()) == before) << c.what;
        }
        EXPECT_EQ(temporaries(), Names{}) << c.what;
    }
    // Only the extract case writes to D:, so one check after the loop shows that it delivered the
    // file although its result line was lost.
    EXPECT_EQ(readFile(box.d() / "first"), "1");
}

TEST_F(SafeUpdateTest, AFullDiskDuringARewriteLeavesTheOldArchiveAndSaysSo) {
    const auto same = input("SECOND", noise(30000, 6));
    struct Case {
        std::vector<std::string> args;
        long free;  // bytes the disk takes before it is full
        std::string reason;
    };
    // With 0 bytes free the first write fails; the other rows fail part way. 20000 free cannot
    // take the replacement's 30000 incompressible bytes, and 10000 free cannot take the 20000 of
    // second that a delete of first copies.
    const Case cases[] = {
        {{"-a", "HRY", same}, 0, "pkzip: writing the new HRY.ZIP: Disk full\n"},
        {{"-a", "HRY", same}, 20000, "pkzip: writing the new HRY.ZIP: Disk full\n"},
        {{"-d", "HRY", "first"}, 0, "pkzip: writing the new HRY.ZIP: Disk full\n"},
        {{"-d", "HRY", "first"}, 10000, "pkzip: writing the new HRY.ZIP: Disk full\n"},
    };
    for (const auto& c : cases) {
        writeArchive(archive(), {{"first", "1"}, {"second", noise(20000)}});
        const auto before = readFile(archive());
        RunOptions full;
        full.environment = {"LD_PRELOAD=" + faultShim(),
                            "ARCHIVERS_DISK_FREE=" + std::to_string(c.free)};
        const auto run = box.run(pkzip(), c.args, full);
        expectFailure(run);
        // expectFailure checks only the shape of the message; this pins the wording, with the
        // program, the step and the reason.
        EXPECT_EQ(run.err, c.reason) << c.args[0] << " " << c.free;
        EXPECT_TRUE(readFile(archive()) == before);
        EXPECT_EQ(temporaries(), Names{});
    }
}

TEST_F(SafeUpdateTest, RemovingTheLastMemberIsMadeWhenTheDirectoryCannotBeSynced) {
    writeArchive(archive(), {{"only", "1"}});
    RunOptions options;
    options.environment = {"LD_PRELOAD=" + faultShim(), "ARCHIVERS_FAULT=sync-dir"};
    const auto run = box.run(pkzip(), {"-d", "HRY", "only"}, options);
    // The status is checked alone, since expectSuccess would also reject a warning about the
    // failed sync.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(archive()));
}

TEST_F(SafeUpdateTest, AnInterruptedAddLeavesTheOldArchiveAndNoTemporary) {
    // 32 << 20 is 33554432 bytes, enough to keep the run busy while the signal is on its way.
    const auto big = input("BIG.BIN", noise(32 << 20));
    struct Case {
        int signal;
        bool archiveBefore;  // else the add would have created it
    };
    for (const auto c :
         {Case{SIGINT, true}, Case{SIGTERM, true}, Case{SIGHUP, true}, Case{SIGTERM, false}}) {
        fs::remove(archive());
        if (c.archiveBefore) {
            writeArchive(archive(), {{"first", "1"}});
        }
        const auto before = c.archiveBefore ? readFile(archive()) : std::string();
        const auto started = box.start(pkzip(), {"-a", "HRY", big});
        // A signal sent before the temporary exists would test the program's start and not its
        // update, so the test stops here if none appears.
        ASSERT_TRUE(updateUnderWay()) << c.signal;
        ::kill(started.pid, c.signal);
        const auto run = Sandbox::wait(started);
        // wait() reports death by a signal as 128 plus its number, so a tool that cleans up and
        // then exits with that code passes just as one that dies of the signal: 130 for SIGINT,
        // 143 for SIGTERM.
        EXPECT_EQ(run.status, 128 + c.signal) << run.err;
        EXPECT_EQ(temporaries(), Names{}) << c.signal;
        // An assertion, because readFile below throws if the archive is gone.
        ASSERT_EQ(fs::exists(archive()), c.archiveBefore) << c.signal;
        if (c.archiveBefore) {
            EXPECT_TRUE(readFile(archive()) == before) << c.signal;
        }
    }
}

TEST_F(SafeUpdateTest, TheNextUpdateRemovesWhatAKilledRunLeft) {
    writeArchive(archive(), {{"first", "1"}});
    const auto started = box.start(pkzip(), {"-a", "HRY", input("BIG.BIN", noise(32 << 20))});
    ASSERT_TRUE(updateUnderWay());
    ::kill(started.pid, SIGKILL);
    EXPECT_EQ(Sandbox::wait(started).status, 128 + SIGKILL);
    // SIGKILL cannot be caught, so the run has no chance to clean up. Without this check the empty
    // list after the next add could mean that there was never anything to remove.
    EXPECT_EQ(temporaries().size(), 1u);

    expectSuccess(box.run(pkzip(), {"-a", "HRY", input("NEXT.C", "2")}));
    EXPECT_EQ(temporaries(), Names{});
    EXPECT_EQ(memberNames(archive()), (Names{"first", "NEXT.C"}));
}

TEST_F(SafeUpdateTest, AKillAtAnyStepOfARewriteLeavesTheOldArchiveOrTheNew) {
    const auto same = input("SECOND", noise(300000, 8));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        Names after;
    };
    const Case cases[] = {
        {"a replace", {"-a", "HRY", same}, {"first", "second", "third"}},
        {"a delete", {"-d", "HRY", "second"}, {"first", "third"}},
    };
    for (const auto& c : cases) {
        int stopped = 0;
        // Each pass kills the run one step later, until a step number beyond the last lets it
        // finish with 0. If step 6 is the first to finish, stopped is 5. The bound of 100 keeps
        // the loop finite.
        for (int step = 1; step < 100; ++step) {
            // The previous pass may have changed the archive and has added NEXT.C, so each step
            // starts from the same three members.
            writeArchive(archive(), {{"first", "1"}, {"second", noise(20000)}, {"third", "3"}});
            const auto before = readFile(archive());
            RunOptions stop;
            stop.environment = {"LD_PRELOAD=" + faultShim(),
                                "ARCHIVERS_STOP_AT=" + std::to_string(step)};
            const auto run = box.run(pkzip(), c.args, stop);
            if (run.status == 0) {
                break;
            }
            ++stopped;
            ASSERT_EQ(run.status, 128 + SIGKILL) << c.what << ", step " << step << ": " << run.err;
            const auto names = memberNames(archive());
            EXPECT_TRUE(readFile(archive()) == before || names == c.after)
                << c.what << ", step " << step;
            // The next update removes the killed run's temporary.
            expectSuccess(box.run(pkzip(), {"-a", "HRY", input("NEXT.C", "2")}));
            EXPECT_EQ(temporaries(), Names{}) << c.what << ", step " << step;
        }
        // If the shim stopped nothing, the first pass would leave the loop with no state checked;
        // at least four stops are required.
        EXPECT_GT(stopped, 3) << c.what;
    }
}

// A link at the archive's name (another user may have planted it) is refused by every tool,
// and what it points to is left alone.
TEST_F(SafeUpdateTest, AnArchiveGivenAsALinkIsRefusedAndWhatItPointsToLeftAlone) {
    fs::create_directories(box.d() / "store");
    const auto real = box.d() / "store" / "REAL.ZIP";
    // The absolute and the relative form are both tried. The relative one resolves from the
    // directory that holds the link, so it goes from C: up to the root and down into d.
    for (const fs::path& link : {real, fs::path("../d/store/REAL.ZIP")}) {
        writeArchive(real, {{"first", "1"}});
        const auto before = readFile(real);
        fs::remove(archive());
        fs::create_symlink(link, archive());
        // All four runs end while the list is being built, before the first check. Deleting
        // "FIRST" would hit the member first if the link were followed.
        for (const auto& run : {box.run(pkzip(), {"-a", "HRY", input("NEW.C", "2")}),
                                box.run(pkzip(), {"-d", "HRY", "FIRST"}), box.run(ukaz(), {"HRY"}),
                                box.run(pkunzip(), {"-e", "-o", "HRY", "first", "D:\\"})}) {
            expectFailure(run);
            EXPECT_NE(run.err.find("HRY.ZIP is a symbolic link"), std::string::npos) << run.err;
        }
        // A rename onto the archive's name would have put a regular file in the link's place.
        EXPECT_EQ(fs::read_symlink(archive()), link);
        EXPECT_TRUE(readFile(real) == before) << link;
        EXPECT_EQ(entries(box.d() / "store"), Names{"REAL.ZIP"}) << link;
    }
}

}  // namespace
}  // namespace archivers::testing
