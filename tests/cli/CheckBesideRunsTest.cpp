#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalog/GroupLock.h"
#include "cli/CommandLockWait.h"
#include "cli/Output.h"
#include "store/CatalogueCheck.h"
#include "store/Filing.h"
#include "store/Intent.h"
#include "tests/archivers/CraftedArchives.h"
#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/InProcess.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/cli/StoppedArchiver.h"
#include "tests/support/Records.h"

// The check beside another run: an add under way is said as such, never as damage, and the
// check never waits for it; a check under way keeps an add from starting halfway through it.
// And what a run killed midway leaves, each file by the name MORAK gives it: named by the check,
// removed by --repair, a user's file of any other name never touched.

namespace cli {
namespace {

namespace fsys = std::filesystem;
using archivers::testing::RunOptions;
using archivers::testing::StartedTool;
using archivers::testing::ToolRun;
using testing::Found;
using testing::FoundInGames;
using testing::RunHere;
using testing::RunOutput;
using testing::SmallCatalogue;
using testing::StoppedArchiver;
using testing::WaitFor;
using K = store::ProblemKind;

const catalog::Group& games() {
    return catalog::kGroups[12];
}

const std::string kUnderWay =
    "GAMES\tHRY.DAT\tunder way: another run is changing the group now (it holds the lock on "
    "HRY.DAT), so the group is not checked; check it again once that run has ended, or 'morak "
    "check --repair', which waits for it\n";

const std::string kTetris = "int tetris;\n";

RunOptions inCatalogue(const SmallCatalogue& catalogue) {
    RunOptions options;
    options.cwd = catalogue.dir();
    return options;
}

// A run holding the group's lock, as every add, edit, remove and import holds it from its
// first read to its last write: the check says the group is under way and nothing else, and
// changes nothing; --repair waits for it and, given up, mends nothing.
TEST(CheckBesideAnAddTest, AGroupLockedByAnotherRunIsUnderWay) {
    const SmallCatalogue catalogue;
    catalogue.write("HRY.IDX", " 7 \r\n");  // for --repair to mend, had it the lock
    const std::string records = catalogue.read("HRY.DAT");
    {
        const dos::FileSystem fs = catalogue.fileSystem();
        const catalog::GroupLock held(fs, catalog::LookupGroup("GAMES"));
        const std::vector<store::Problem> problems = store::CheckGroup(fs, games());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].kind, K::underWay);
        EXPECT_EQ("GAMES\t" + problems[0].name + "\t" + problems[0].finding + "\n", kUnderWay);

        const RunOutput check = RunHere(catalogue, {"check"});
        EXPECT_EQ(check.status, 1);
        EXPECT_EQ(check.out, kUnderWay);

        const LocaleText utf8;
        TextOutput seen(utf8);
        CommandLockWait impatient(seen, std::chrono::milliseconds(0));
        const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"}, &impatient);
        EXPECT_EQ(repair.status, 1);
        EXPECT_EQ(repair.out, kUnderWay);
        EXPECT_EQ(repair.err, "morak check: GAMES: cannot be mended now: Permission denied\n");
        EXPECT_EQ(seen.text(),
                  "morak: HRY.DAT is locked by another run: waiting for it, at most 0 s\n"
                  "morak: gave up waiting for HRY.DAT\n");
        EXPECT_EQ(catalogue.read("HRY.IDX"), " 7 \r\n");
        EXPECT_EQ(catalogue.read("HRY.DAT"), records);
    }
    const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    EXPECT_EQ(repair.out, "GAMES\tHRY.IDX\tmended: set to the record count, 3\n");
}

// A real add stopped inside pkzip, from the command line and from the windows' operation: its
// record written, its note and its list file there. The check says it is under way, names no
// list file, and changes nothing; once the add is killed, what it left is damage to mend.
TEST(CheckBesideAnAddTest, AnAddStoppedInsidePkzipIsUnderWay) {
    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "the windows' add" : "morak add");
        const SmallCatalogue catalogue;
        const fsys::path tetris = catalogue.sandbox.d() / "TETRIS.C";
        archivers::testing::writeFile(tetris, kTetris);
        const StoppedArchiver stopped(catalogue, "pkzip", "", "");
        std::optional<StartedTool> command;
        std::optional<store::FilingOutcome> filed;
        std::thread window;
        if (windows) {
            window = std::thread([&] {
                const dos::FileSystem fs = catalogue.fileSystem();
                filed = store::FileIntoGroup(fs, {catalogue.installed.helpers().path()},
                                             catalog::LookupGroup("GAMES"),
                                             catalog::CatalogueRecord::fromBytes(support::Record852(
                                                 "Tetris", "A. Pajitnov", "TETRIS.C")),
                                             "D:\\TETRIS.C");
            });
        } else {
            command =
                catalogue.sandbox.start(catalogue.installed.program().string(),
                                        {"add", "GAMES", tetris.string()}, inCatalogue(catalogue));
        }
        ASSERT_TRUE(stopped.reached());
        ASSERT_TRUE(fsys::exists(catalogue.path(".HRY.intent")));
        const std::string records = catalogue.read("HRY.DAT");

        const ToolRun check = catalogue.morak({"check"});
        EXPECT_EQ(check.status, 1);
        EXPECT_EQ(check.out, kUnderWay);
        EXPECT_EQ(check.err, "");
        EXPECT_EQ(catalogue.read("HRY.DAT"), records);
        EXPECT_TRUE(fsys::exists(catalogue.path(".HRY.intent")));

        if (command) {
            ::kill(command->pid, SIGKILL);
            (void)archivers::testing::Sandbox::wait(*command);
        }
        stopped.killAndRestore();
        if (window.joinable()) {
            window.join();
            ASSERT_TRUE(filed);
            EXPECT_EQ(filed->result, store::Filed::archiverFailed);
            EXPECT_EQ(FoundInGames(catalogue), std::vector<Found>{}) << "its record taken back";
        } else {
            EXPECT_NE(FoundInGames(catalogue), std::vector<Found>{}) << "the kill left damage";
            EXPECT_EQ(catalogue.morak({"check", "--repair"}).status, 0);
        }
        EXPECT_EQ(catalogue.morak({"check"}).out, "");
    }
}

// The other order: a check that has the group's lock holds it while it reads, so an add
// started meanwhile waits for it instead of changing the group under the check's eyes, and
// goes on once the check has ended. The check is held inside its reading by what it notes of an
// odd archive (one that reads all the same).
TEST(CheckBesideAnAddTest, AnAddStartedDuringACheckWaitsForIt) {
    const SmallCatalogue catalogue;
    const auto kinds = archivers::testing::oddKinds(
        {{"GUESS.C", SmallCatalogue::guess}, {"HANOI.PAS", SmallCatalogue::hanoi}});
    const auto odd = std::find_if(kinds.begin(), kinds.end(), [](const auto& k) { return k.read; });
    ASSERT_NE(odd, kinds.end());
    catalogue.write("HRY.ZIP", archivers::testing::craft(odd->archive));
    const fsys::path tetris = catalogue.sandbox.d() / "TETRIS.C";
    archivers::testing::writeFile(tetris, kTetris);
    std::optional<StartedTool> add;
    const std::string waiting =
        "morak: HRY.DAT is locked by another run: waiting for it, at most 60 s\n";
    const std::vector<store::Problem> problems =
        store::CheckGroup(catalogue.fileSystem(), games(), [&](const std::string&) {
            if (add) {
                return;
            }
            add =
                catalogue.sandbox.start(catalogue.installed.program().string(),
                                        {"add", "GAMES", tetris.string()}, inCatalogue(catalogue));
            EXPECT_TRUE(WaitFor([&] { return archivers::testing::readFile(add->err) == waiting; },
                                "the wait"));
        });
    EXPECT_EQ(problems, std::vector<store::Problem>{});
    ASSERT_TRUE(add);
    const ToolRun added = archivers::testing::Sandbox::wait(*add);
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.err, waiting);
    EXPECT_EQ(FoundInGames(catalogue), std::vector<Found>{});
}

// What each kind of run killed midway leaves, by its names: the check of the group names it
// (beside the user's files of near names, which it never names), --repair removes it and only
// it, and the group is whole after.
TEST(LeftFilesTest, EachIsNamedAndRemovedAndNoOtherFileTouched) {
    struct LeftCase {
        const char* what;
        std::function<void(const SmallCatalogue&)> leave;
        std::vector<Found> found;       // of GAMES, by the check
        std::string listFile;           // said of the catalogue's own files ("-"), if any
        std::vector<std::string> gone;  // after --repair, as the directory spells them
    };
    const auto write = [](const char* name, const char* bytes) {
        return [=](const SmallCatalogue& c) { c.write(name, bytes); };
    };
    const std::string tetrisRecord = support::Record852("Tetris", "A. Pajitnov", "TETRIS.C");
    const LeftCase cases[] = {
        {"pkzip's new archive",
         write(".HRY.ZIP.pkzip-Ab3dE9", "half an archive"),
         {{K::runLeftFile, ".HRY.ZIP.pkzip-Ab3dE9"}},
         "",
         {".HRY.ZIP.pkzip-Ab3dE9"}},
        {"the counter's copy",
         write(".HRY.IDX.402118.tmp", " 4 \r\n"),
         {{K::runLeftFile, ".HRY.IDX.402118.tmp"}},
         "",
         {".HRY.IDX.402118.tmp"}},
        {"the note's copy",
         write("..HRY.intent.7.tmp", "add"),
         {{K::runLeftFile, "..HRY.intent.7.tmp"}},
         "",
         {"..HRY.intent.7.tmp"}},
        {"a list file of an add",
         write("temp.lst", "D:\\TETRIS.C\r\n"),
         {},
         "TEMP.LST",
         {"temp.lst"}},
        {"a list file of a view", write("list.lst", "GUESS.C\r\n"), {}, "LIST.LST", {"list.lst"}},
        {"a first add's empty archive",
         [&](const SmallCatalogue& c) {
             c.write("HRY.DAT", tetrisRecord);
             c.write("HRY.IDX", " 1 \r\n");
             c.write("HRY.ZIP", "");
             const dos::FileSystem fs = c.fileSystem();
             const catalog::GroupFiles files = catalog::LookupGroup("GAMES");
             const catalog::GroupLock lock(fs, files);
             store::WriteIntent(
                 fs, files,
                 {store::IntentKind::add, 1, catalog::CatalogueRecord::fromBytes(tetrisRecord)},
                 lock);
         },
         {{K::runLeftFile, "HRY.ZIP"},
          {K::recordWithoutMember, "TETRIS.C"},
          {K::operationInterrupted, ".HRY.intent"}},
         "",
         {"HRY.ZIP", ".HRY.intent"}},
    };
    // A user's files whose names are near MORAK's, which nothing reads or removes.
    const std::vector<std::string> users = {
        ".HRY.ZIP.pkzip-toolong7", "HRY.ZIP.pkzip-Ab3dE9", ".HRY.ZIP.pkzip-short",
        ".HRY.IDX.1234567.tmp",    ".HRY.IDX.12x.tmp",     ".HRY.IDX.tmp",
        "HRY.IDX.402118.tmp",      "temp.lst.bak",         "HRY.ZIP.bak",
        ".HRY.DAT.1.tmp"};
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SmallCatalogue catalogue;
        for (const std::string& user : users) {
            catalogue.write(user, "mine: " + user);
        }
        c.leave(catalogue);
        EXPECT_EQ(FoundInGames(catalogue), c.found);
        const RunOutput check = RunHere(catalogue, {"check", "GAMES"});
        EXPECT_EQ(check.status, 1);
        const std::string listLine = "-\t" + c.listFile + "\t";
        EXPECT_EQ(check.out.find(listLine) != std::string::npos, !c.listFile.empty()) << check.out;

        const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"});
        EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
        EXPECT_EQ(repair.err, "");
        for (const std::string& gone : c.gone) {
            EXPECT_FALSE(fsys::exists(fsys::symlink_status(catalogue.path(gone)))) << gone;
        }
        for (const std::string& user : users) {
            EXPECT_EQ(catalogue.read(user), "mine: " + user) << user;
        }
        EXPECT_EQ(RunHere(catalogue, {"check"}).out, "");
    }
}

// What --repair says it did of each, the names as the directory spells them.
TEST(LeftFilesTest, RepairSaysWhatItRemoved) {
    const SmallCatalogue catalogue;
    catalogue.write(".HRY.ZIP.pkzip-Ab3dE9", "half an archive");
    catalogue.write(".HRY.IDX.402118.tmp", " 4 \r\n");
    catalogue.write("temp.lst", "D:\\TETRIS.C\r\n");
    const RunOutput check = RunHere(catalogue, {"check", "GAMES"});
    EXPECT_EQ(check.out,
              "GAMES\t.HRY.IDX.402118.tmp\ta copy meant to replace HRY.IDX, left by a run killed "
              "midway, HRY.IDX as it was before that run: 'morak check --repair' removes it\n"
              "GAMES\t.HRY.ZIP.pkzip-Ab3dE9\ta new HRY.ZIP that a pkzip run killed midway was "
              "writing, the archive as it was before that run: the next add or remove to it "
              "removes it, or 'morak check --repair' does\n"
              "-\tTEMP.LST\ta list file left behind by an interrupted archiver run: 'morak check "
              "--repair' removes it\n");
    const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"});
    EXPECT_EQ(repair.out,
              "GAMES\t.HRY.IDX.402118.tmp\tmended: a copy of HRY.IDX that a run killed midway "
              "left, removed\n"
              "GAMES\t.HRY.ZIP.pkzip-Ab3dE9\tmended: a copy of HRY.ZIP that a run killed midway "
              "left, removed\n"
              "-\tTEMP.LST\tmended: left behind by an archiver run, removed\n");
}

// pkzip's new archive while another run holds the archive's lock (an update at work, of a pkzip
// that outlived the MORAK that ran it) is that run's, and not named.
TEST(LeftFilesTest, PkzipsNewArchiveBesideAnUpdateAtWorkIsItsOwn) {
    const SmallCatalogue catalogue;
    catalogue.write(".HRY.ZIP.pkzip-Ab3dE9", "being written");
    const int held = ::open(catalogue.path("HRY.ZIP").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(FoundInGames(catalogue), std::vector<Found>{});
    ::close(held);
    EXPECT_EQ(FoundInGames(catalogue),
              (std::vector<Found>{{K::runLeftFile, ".HRY.ZIP.pkzip-Ab3dE9"}}));
}

}  // namespace
}  // namespace cli
