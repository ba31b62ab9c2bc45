#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/CommandLockWait.h"
#include "cli/Output.h"
#include "cli/Text.h"
#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/InProcess.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/ChildProcess.h"

// A catalogue shared with members who are not trusted: what one of them plants in the catalogue
// directory meets every command that changes it and the check. Nothing outside the directory is
// read or written through the plant, each command does its work or refuses with a reason, check
// names the plant, and --repair takes away only what is provably MORAK's and stale.

namespace cli {
namespace {

namespace fsys = std::filesystem;
using archivers::testing::RunOptions;
using archivers::testing::ToolRun;
using testing::SmallCatalogue;

// A command and how it ends with the plant there: its exit status and how its standard error
// begins ("" for nothing said). A status of -1: done, or refused as err begins.
struct Outcome {
    int status = 0;
    std::string err;
};

[[nodiscard]] bool Ends(const ToolRun& run, const Outcome& outcome) {
    const bool refused = run.status == 1 && run.err.starts_with(outcome.err) && !run.err.empty();
    const bool done = run.status == 0 && run.err.empty();
    if (outcome.status == -1) {
        return done || refused;
    }
    return outcome.status == 0 ? done && outcome.err.empty() : refused;
}

struct Plant {
    std::string what;
    std::string at;  // the catalogue file's name it stands at
    // Made at `at`; diary is a file of the victim's outside the catalogue.
    std::function<void(const SmallCatalogue&, const fsys::path& at, const fsys::path& diary)> make;
    std::array<Outcome, 4> commands;  // add, edit, remove, extract
    std::string checkSays;            // how check's text on it begins
    bool repairRemoves = false;       // a note of MORAK's that --repair judges stale
};

void PrintTo(const Plant& p, std::ostream* os) {
    *os << p.what;
}

void link(const SmallCatalogue&, const fsys::path& at, const fsys::path& diary) {
    fsys::remove(at);
    fsys::create_symlink(diary, at);
}
void fifo(const SmallCatalogue&, const fsys::path& at, const fsys::path&) {
    fsys::remove(at);
    ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
}
void directory(const SmallCatalogue&, const fsys::path& at, const fsys::path&) {
    fsys::remove(at);
    fsys::create_directory(at);
}
void garbage(const SmallCatalogue&, const fsys::path& at, const fsys::path&) {
    archivers::testing::writeFile(at, "remove everything\n");
}
void sparseGigabyte(const SmallCatalogue&, const fsys::path& at, const fsys::path&) {
    archivers::testing::writeFile(at, "add 4\r\n");
    ASSERT_EQ(::truncate(at.c_str(), off_t{1} << 30), 0);
}
// A view's note naming the victim's file by a DOS path, beside a file planted at the set-aside
// name to be renamed over it.
void viewNoteNamingAPath(const SmallCatalogue& c, const fsys::path& at, const fsys::path& diary) {
    archivers::testing::writeFile(at, "aside Z:" + diary.string() + "\nfile 1 1 1 1.1\n");
    c.write("12345678.910", "planted\n");
}
void staleViewNote(const SmallCatalogue&, const fsys::path& at, const fsys::path&) {
    archivers::testing::writeFile(at, "aside GUESS.C\nfile 1 1 1 1.1\n");
}

const Outcome kDone{0, ""};
// An add that appends to the archive fails on what stands at the append's note; one that
// writes the archive anew does not need it.
const Outcome kAddMayFail{-1, "morak add: Cannot add file TETRIS.C to MORAK."};
const std::string kCutShort = "an operation cut short cannot be finished now";
const std::string kALink = "a symbolic link where the group's";
const std::string kAView = "a FIFO where a view's note should be";

class SharedCatalogueTest : public ::testing::TestWithParam<Plant> {
protected:
    void SetUp() override {
        archivers::testing::writeFile(catalogue.sandbox.d() / "TETRIS.C", "int tetris;\n");
        fsys::create_directory(catalogue.sandbox.d() / "out");
        fsys::create_directory(victim());
        archivers::testing::writeFile(diary(), "my own diary\n");
    }
    [[nodiscard]] fsys::path victim() const { return catalogue.sandbox.root() / "victim"; }
    [[nodiscard]] fsys::path diary() const { return victim() / "diary.txt"; }
    [[nodiscard]] ToolRun morak(const std::vector<std::string>& args) const {
        RunOptions options;
        options.cwd = catalogue.dir();
        return catalogue.sandbox.run(MORAK_PATH, args, options);
    }
    [[nodiscard]] std::vector<std::vector<std::string>> commands() const {
        const std::string d = catalogue.sandbox.d().string();
        return {{"add", "GAMES", d + "/TETRIS.C"},
                {"edit", "GAMES", "GUESS.C", "--author", "Someone Else"},
                {"remove", "GAMES", "HANOI.PAS"},
                {"extract", "GAMES", "GUESS.C", d + "/out"}};
    }
    // The victim's files as they were: their bytes and time, and nothing new beside them.
    void expectVictimUntouched(const std::string& when) const {
        EXPECT_EQ(archivers::testing::readFile(diary()), "my own diary\n") << when;
        EXPECT_EQ(fsys::last_write_time(diary()), diaryTime_) << when;
        EXPECT_EQ(archivers::testing::entries(victim()), (std::vector<std::string>{"diary.txt"}))
            << when;
    }

    SmallCatalogue catalogue;
    fsys::file_time_type diaryTime_;
};

TEST_P(SharedCatalogueTest, NothingOutsideIsTouchedAndCheckNamesIt) {
    const Plant& p = GetParam();
    const fsys::path at = catalogue.path(p.at);
    p.make(catalogue, at, diary());
    diaryTime_ = fsys::last_write_time(diary());
    const fsys::file_type planted = fsys::symlink_status(at).type();

    const auto lines = commands();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ToolRun run = morak(lines[i]);
        EXPECT_TRUE(Ends(run, p.commands[i]))
            << lines[i][0] << ": status " << run.status << ", " << run.err;
        expectVictimUntouched(lines[i][0]);
        EXPECT_EQ(fsys::symlink_status(at).type(), planted) << lines[i][0];
    }

    const ToolRun check = morak({"check"});
    EXPECT_EQ(check.status, 1);
    const std::string named = "\t" + p.at + "\t" + p.checkSays;
    EXPECT_NE(check.out.find(named), std::string::npos) << check.out;

    const ToolRun repair = morak({"check", "--repair"});
    expectVictimUntouched("check --repair");
    if (p.repairRemoves) {
        EXPECT_FALSE(fsys::exists(fsys::symlink_status(at)));
        EXPECT_EQ(repair.out.find(named), std::string::npos) << repair.out;
    } else {
        EXPECT_EQ(fsys::symlink_status(at).type(), planted);
        EXPECT_NE(repair.out.find(named), std::string::npos) << repair.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plants, SharedCatalogueTest,
    ::testing::Values(
        Plant{"a link at the record file",
              "HRY.DAT",
              link,
              {Outcome{1, "morak add: Cannot add file TETRIS.C to MORAK. (Path/File access error)"},
               Outcome{1, "morak edit: HRY.DAT: Path/File access error"},
               Outcome{1, "morak remove: GAMES: Path/File access error"},
               Outcome{1, "morak extract: GAMES: Path/File access error"}},
              kALink + " record file should be"},
        Plant{"a link at the counter file",
              "HRY.IDX",
              link,
              {Outcome{1, "morak add: HRY.IDX: Path/File access error"}, kDone, kDone, kDone},
              kALink + " counter file should be"},
        Plant{
            "a link at the group's note",
            ".HRY.intent",
            link,
            {Outcome{1, "morak add: GAMES: " + kCutShort + " (Path/File access error)"},
             Outcome{1, "morak edit: GAMES: " + kCutShort + " (Path/File access error)"},
             Outcome{1, "morak remove: GAMES: " + kCutShort + " (Path/File access error)"}, kDone},
            kALink + " note of an add or remove should be"},
        Plant{"a FIFO at the group's note",
              ".HRY.intent",
              fifo,
              {Outcome{1, "morak add: GAMES: " + kCutShort + " (Device unavailable)"},
               Outcome{1, "morak edit: GAMES: " + kCutShort + " (Device unavailable)"},
               Outcome{1, "morak remove: GAMES: " + kCutShort + " (Device unavailable)"}, kDone},
              "a FIFO where the group's note of an add or remove should be"},
        Plant{"garbage at the group's note",
              ".HRY.intent",
              garbage,
              {Outcome{1, "morak add: GAMES: " + kCutShort + " (Bad file mode)"},
               Outcome{1, "morak edit: GAMES: " + kCutShort + " (Bad file mode)"},
               Outcome{1, "morak remove: GAMES: " + kCutShort + " (Bad file mode)"}, kDone},
              "not a note that MORAK writes"},
        Plant{"a sparse gigabyte at the group's note",
              ".HRY.intent",
              sparseGigabyte,
              {Outcome{1, "morak add: GAMES: " + kCutShort + " (Bad file mode)"},
               Outcome{1, "morak edit: GAMES: " + kCutShort + " (Bad file mode)"},
               Outcome{1, "morak remove: GAMES: " + kCutShort + " (Bad file mode)"}, kDone},
              "not a note that MORAK writes"},
        Plant{"a directory at the append's note",
              ".HRY.ZIP.intent",
              directory,
              {kAddMayFail, kDone, kDone, kDone},
              "a directory where the note of an append to HRY.ZIP should be"},
        Plant{"a FIFO at the append's note",
              ".HRY.ZIP.intent",
              fifo,
              {kAddMayFail, kDone, kDone, kDone},
              "a FIFO where the note of an append to HRY.ZIP should be"},
        Plant{"a link at the append's note",
              ".HRY.ZIP.intent",
              link,
              {kAddMayFail, kDone, kDone, kDone},
              "a symbolic link where the note of an append to HRY.ZIP should be"},
        Plant{"a FIFO at a view's note",
              ".12345678.910.intent",
              fifo,
              {kDone, kDone, kDone, kDone},
              kAView},
        Plant{"a view's note naming a DOS path",
              ".12345678.910.intent",
              viewNoteNamingAPath,
              {kDone, kDone, kDone, kDone},
              "not a note that MORAK writes (names no bare file name of the catalogue directory)"},
        Plant{"a view's note left with nothing set aside",
              ".12345678.910.intent",
              staleViewNote,
              {kDone, kDone, kDone, kDone},
              "left by a view that did not end, with nothing set aside",
              true},
        Plant{"a link at the colour settings",
              "color.ini",
              link,
              {kDone, kDone, kDone, kDone},
              "a symbolic link where the colour settings should be"}));

// A lock that another run holds for good, the group's or its archive's (which PKZIP waits for):
// the command says so on standard error and goes on once the lock is let go.
TEST(SharedCatalogueLocks, ACommandSaysItWaitsAndGoesOnOnceTheLockIsLetGo) {
    for (const char* locked : {"HRY.DAT", "HRY.ZIP"}) {
        SCOPED_TRACE(locked);
        SmallCatalogue catalogue;
        archivers::testing::writeFile(catalogue.sandbox.d() / "TETRIS.C", "int tetris;\n");
        int held = ::open(catalogue.path(locked).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        RunOptions options;
        options.cwd = catalogue.dir();
        const auto started = catalogue.sandbox.start(
            MORAK_PATH, {"add", "GAMES", (catalogue.sandbox.d() / "TETRIS.C").string()}, options);
        const std::string waiting = "morak: " + std::string(locked) +
                                    " is locked by another run: waiting for it, at most 60 s\n";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (archivers::testing::readFile(started.err) != waiting &&
               std::chrono::steady_clock::now() < deadline) {
            ::usleep(10000);
        }
        EXPECT_EQ(archivers::testing::readFile(started.err), waiting);
        ::close(held);
        const ToolRun run = archivers::testing::Sandbox::wait(started);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, waiting);
        EXPECT_EQ(archivers::testing::memberData(catalogue.path("HRY.ZIP"), "TETRIS.C"),
                  "int tetris;\n");
    }
}

// Given up, the command changes nothing and says why; check --repair gives up the same way.
TEST(SharedCatalogueLocks, AWaitGivenUpChangesNothing) {
    SmallCatalogue catalogue;
    archivers::testing::writeFile(catalogue.sandbox.d() / "TETRIS.C", "int tetris;\n");
    catalogue.write("HRY.IDX", " 7 \r\n");  // for --repair to mend
    const std::string records = catalogue.read("HRY.DAT");
    const int held = ::open(catalogue.path("HRY.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const LocaleText utf8;
    TextOutput seen(utf8);
    CommandLockWait impatient(seen, std::chrono::milliseconds(0));
    const testing::RunOutput add = testing::RunHere(
        catalogue, {"add", "GAMES", (catalogue.sandbox.d() / "TETRIS.C").string()}, &impatient);
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(seen.text(),
              "morak: HRY.DAT is locked by another run: waiting for it, at most 0 s\n"
              "morak: gave up waiting for HRY.DAT\n");
    EXPECT_NE(add.err.find("Permission denied"), std::string::npos) << add.err;
    const testing::RunOutput repair =
        testing::RunHere(catalogue, {"check", "--repair", "GAMES"}, &impatient);
    EXPECT_EQ(repair.status, 1);
    EXPECT_NE(repair.err.find("cannot be mended now: Permission denied"), std::string::npos)
        << repair.err;
    EXPECT_EQ(catalogue.read("HRY.DAT"), records);
    EXPECT_EQ(catalogue.read("HRY.IDX"), " 7 \r\n");
    EXPECT_EQ(archivers::testing::memberNames(catalogue.path("HRY.ZIP")),
              (std::vector<std::string>{"GUESS.C", "HANOI.PAS"}));
    ::close(held);
}

// Another run holding the group's archive for good: PKZIP's own wait for it is shown as MORAK's
// are and given up the same way, and the add or remove then fails as a failed PKZIP does, its
// record taken back; nothing is left of either, and the repair's wait is given up too.
TEST(SharedCatalogueLocks, AnArchiversWaitIsShownAndGivenUp) {
    SmallCatalogue catalogue;
    const std::filesystem::path tetris = catalogue.sandbox.d() / "TETRIS.C";
    archivers::testing::writeFile(tetris, "int tetris;\n");
    const std::string listed = testing::RunHere(catalogue, {"list", "GAMES"}).out;
    const std::string archive = catalogue.read("HRY.ZIP");
    const int held = ::open(catalogue.path("HRY.ZIP").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const LocaleText utf8;
    const std::string givenUp = "pkzip: gave up waiting for HRY.ZIP: Permission denied";
    const struct {
        std::vector<std::string> words;
        std::string said;
    } cases[] = {
        {{"add", "GAMES", tetris.string()},
         "morak add: Cannot add file TETRIS.C to MORAK. (" + givenUp + ")\n"},
        {{"remove", "GAMES", "HANOI.PAS"},
         "morak remove: Cannot remove file HANOI.PAS from MORAK. (" + givenUp + ")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        TextOutput seen(utf8);
        CommandLockWait impatient(seen, std::chrono::milliseconds(0));
        const testing::RunOutput run = testing::RunHere(catalogue, c.words, &impatient);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(seen.text(),
                  "morak: HRY.ZIP is locked by another run: waiting for it, at most 0 s\n"
                  "morak: gave up waiting for HRY.ZIP\n");
        EXPECT_EQ(testing::RunHere(catalogue, {"list", "GAMES"}).out, listed);
        EXPECT_TRUE(catalogue.read("HRY.ZIP") == archive);
        for (const char* left : {".HRY.intent", ".HRY.ZIP.intent", "temp.lst"}) {
            EXPECT_FALSE(std::filesystem::exists(catalogue.path(left))) << left;
        }
    }

    // The repair's settling of the archive, in process, gives its wait up the same way; the
    // counter, which needs no archive, is mended, the records' marking waits again and gives up.
    catalogue.write("HRY.IDX", " 7 \r\n");
    TextOutput seen(utf8);
    CommandLockWait impatient(seen, std::chrono::milliseconds(0));
    const testing::RunOutput repair =
        testing::RunHere(catalogue, {"check", "--repair", "GAMES"}, &impatient);
    EXPECT_EQ(repair.err,
              "morak check: GAMES: cannot be mended now: Permission denied\n"
              "morak check: GAMES: cannot be mended now: Permission denied\n");
    EXPECT_NE(repair.out.find("HRY.IDX\tmended: set to the record count"), std::string::npos)
        << repair.out;
    const std::string waitGivenUp =
        "morak: HRY.ZIP is locked by another run: waiting for it, at most 0 s\n"
        "morak: gave up waiting for HRY.ZIP\n";
    EXPECT_EQ(seen.text(), waitGivenUp + waitGivenUp);
    EXPECT_TRUE(catalogue.read("HRY.ZIP") == archive);
    ::close(held);
}

// The check's advice is a line for the shell only where the name can be carried safely: quoted
// when it needs it, in words when it holds what no line should carry or would write over a
// catalogue file.
TEST(SharedCatalogueAdvice, NamesAreQuotedForTheShellOrSaidInWords) {
    struct Case {
        std::string member;
        std::string advice;  // how the check's advice begins after "names it: "
    };
    const std::string inWords =
        "its name is not given here on a command line, since a shell would not pass it on as it "
        "is";
    const Case cases[] = {
        {"LOST.C", "'morak show HRY LOST.C > LOST.C' gets it out; 'morak remove HRY LOST.C' "},
        {"x;touch $HOME$(id -u).pwn;#",
         "'morak show HRY 'x;touch $HOME$(id -u).pwn;#' > 'x;touch $HOME$(id -u).pwn;#'' gets it "
         "out; 'morak remove HRY 'x;touch $HOME$(id -u).pwn;#'' "},
        {"it's", "'morak show HRY 'it'\\''s' > 'it'\\''s'' gets it out; "},
        {"../../.bashrc", "'morak show' of it into a file gets it out; 'morak remove' of it "},
        {"ESC\x1b[2J", "'morak show' of it into a file gets it out; "},
        {"--help", "'morak show' of it into a file gets it out; "},
        {"HRY.DAT", "'morak show' of it into a file gets it out; 'morak remove HRY HRY.DAT' "},
    };
    for (const Case& c : cases) {
        SmallCatalogue catalogue;
        archivers::testing::writeArchive(
            catalogue.path("HRY.ZIP"),
            {archivers::testing::Member("GUESS.C", SmallCatalogue::guess),
             archivers::testing::Member("HANOI.PAS", SmallCatalogue::hanoi),
             archivers::testing::Member(c.member, "lost\n")});
        const testing::RunOutput check = testing::RunHere(catalogue, {"check", "GAMES"});
        const std::size_t at = check.out.find("names it: ");
        ASSERT_NE(at, std::string::npos) << check.out;
        const std::string advice = check.out.substr(at + 10);
        EXPECT_TRUE(advice.starts_with(c.advice)) << c.member << ": " << advice;
        const bool plain = c.advice.find(" of it") == std::string::npos;
        EXPECT_EQ(advice.find(inWords) != std::string::npos, !plain) << c.member << ": " << advice;
    }
    EXPECT_EQ(ShellWord("GUESS.C"), "GUESS.C");
    EXPECT_EQ(ShellWord("a b"), "'a b'");
    EXPECT_EQ(ShellWord(".."), std::nullopt);
    EXPECT_EQ(ShellWord("\xc5\xa0.C"), std::nullopt);
}

// Two real users: another member plants links and a view's note in the catalogue they share,
// and the victim's MORAK, run by root, neither follows nor acts on any of them.
TEST(SharedCatalogueUsers, AnotherMembersPlantsNeverReachTheVictimsFiles) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the other member as an ordinary user";
    }
    SmallCatalogue catalogue;
    // The sandbox is made private; the other member must reach the catalogue inside it.
    for (const fsys::path& dir : {catalogue.sandbox.root(), catalogue.sandbox.c()}) {
        fsys::permissions(dir, fsys::perms(0755));
    }
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(catalogue.dir())) {
        GTEST_SKIP() << *why;
    }
    const fsys::path victim = catalogue.sandbox.root() / "victim";
    fsys::create_directory(victim);
    archivers::testing::writeFile(victim / "diary.txt", "my own diary\n");
    fsys::permissions(victim / "diary.txt", fsys::perms(0600));
    archivers::testing::writeFile(catalogue.sandbox.d() / "TETRIS.C", "int tetris;\n");
    const std::string report = support::RunInChild(
        [&] {
            std::error_code ec;
            fsys::rename(catalogue.path("HRY.DAT"), catalogue.path("HRY.DAT.was"), ec);
            fsys::create_symlink(victim / "diary.txt", catalogue.path("HRY.DAT"), ec);
            fsys::create_symlink(victim / "diary.txt", catalogue.path("color.ini"), ec);
            archivers::testing::writeFile(
                catalogue.path(".12345678.910.intent"),
                "aside Z:" + (victim / "diary.txt").string() + "\nfile 1 1 1 1.1\n");
            archivers::testing::writeFile(catalogue.path("12345678.910"), "planted\n");
            return ec ? "cannot plant: " + ec.message() : std::string();
        },
        support::ChildOptions{catalogue.dir(), {}});
    ASSERT_EQ(report, "");
    RunOptions options;
    options.cwd = catalogue.dir();
    const auto morak = [&](const std::vector<std::string>& args) {
        return catalogue.sandbox.run(MORAK_PATH, args, options);
    };
    EXPECT_EQ(morak({"add", "GAMES", (catalogue.sandbox.d() / "TETRIS.C").string()}).status, 1);
    EXPECT_EQ(morak({"edit", "GAMES", "GUESS.C", "--author", "X"}).status, 1);
    EXPECT_EQ(morak({"remove", "GAMES", "GUESS.C"}).status, 1);
    const ToolRun repair = morak({"check", "--repair"});
    EXPECT_EQ(repair.status, 1);
    EXPECT_NE(repair.out.find("\tHRY.DAT\ta symbolic link"), std::string::npos) << repair.out;
    EXPECT_NE(repair.out.find("\t.12345678.910.intent\tnot a note that MORAK writes"),
              std::string::npos)
        << repair.out;
    EXPECT_EQ(archivers::testing::readFile(victim / "diary.txt"), "my own diary\n");
    EXPECT_EQ(archivers::testing::readFile(catalogue.path("12345678.910")), "planted\n");
    EXPECT_TRUE(fsys::is_symlink(catalogue.path("HRY.DAT")));
}

}  // namespace
}  // namespace cli
