/*
 * Runs real child processes through runCommand and runProgram on a temporary drive C and checks
 * what reaches them and what comes back. A test mostly sends the helper's output to a file in
 * MORAK and reads that file afterwards to learn the arguments, directory, environment or
 * descriptors the child saw. Planted scripts and shell-like arguments would create a file named
 * MARKER if something ran them, so its absence is the proof that nothing else ran. The later tests
 * add the status channel, through which a child reports lines and may ask the caller to wait.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDrive.h"
#include "dos/CommandShell.h"
#include "dos/DosError.h"

namespace dos {
namespace {

// The test program stands in C:\TOOLS as ECHOARGS.EXE; the current directory is C:\MORAK.
class Shell : public test::DriveC {
protected:
    void SetUp() override {
        drive.makeDir("MORAK");
        drive.makeDir("TOOLS");
        std::filesystem::create_symlink(MORAK_TEST_PROGRAM, drive / "TOOLS/ECHOARGS.EXE");
        // Written without execute permission, which is what the "Permission denied" case needs.
        drive.write("TOOLS/NOEXEC.EXE", "");
        // It has execute permission but no "#!" line, so the kernel refuses to execute it. A
        // fallback that hands such files to a shell would run it and leave MARKER.
        drive.write("TOOLS/script", "touch MARKER\n");
        std::filesystem::permissions(drive / "TOOLS/script", std::filesystem::perms(0755));
    }

    [[nodiscard]] int run(const std::string& line) const { return runCommand(fs, line, search); }

    // Folds the exit status and the failure text into one string, so a single table column can
    // expect either, as "status 0" or "File not found".
    [[nodiscard]] std::string outcome(const std::string& line) const {
        try {
            return "status " + std::to_string(run(line));
        } catch (const DosError& e) {
            return e.what();
        }
    }

    // Searches the whole drive, not just MORAK, because a stray command could have run in another
    // directory.
    [[nodiscard]] bool markerAnywhere() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.root())) {
            if (entry.path().filename() == "MARKER") {
                return true;
            }
        }
        return false;
    }

    ProgramSearch search{"C:\\TOOLS", ""};
    // Built together with the fixture, before SetUp creates MORAK on the host.
    FileSystem fs = fileSystem("MORAK");
};

// Gives the output expected from echoargs, one argument to a line, so that word boundaries show:
// {"a;touch", "MARKER"} becomes "a;touch", newline, "MARKER", newline.
[[nodiscard]] std::string lines(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        out += w + "\n";
    }
    return out;
}

TEST_F(Shell, ArgumentsReachTheProgramAsTheyStandAndNothingElseRuns) {
    struct Case {
        std::string line;
        std::string output;
    };
    const Case cases[] = {
        {"echoargs a;touch MARKER >out.lst", lines({"a;touch", "MARKER"})},
        {"echoargs | touch MARKER >out.lst", lines({"|", "touch", "MARKER"})},
        {"echoargs $(touch MARKER) >out.lst", lines({"$(touch", "MARKER)"})},
        {"echoargs `touch MARKER` >out.lst", lines({"`touch", "MARKER`"})},
        {"echoargs x && touch MARKER >out.lst", lines({"x", "&&", "touch", "MARKER"})},
        {"echoargs $HOME * ~ 'a' \"b\" \\n >out.lst",
         lines({"$HOME", "*", "~", "'a'", "\"b\"", "\\n"})},
        {"/bin/echo a;b `touch MARKER` $(touch MARKER) && touch MARKER > out.lst",
         "a;b `touch MARKER` $(touch MARKER) && touch MARKER\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), 0) << c.line;
        // The same out.lst serves every case, so an exact match also proves that the output of the
        // case before is gone.
        EXPECT_EQ(drive.read("MORAK/out.lst"), c.output) << c.line;
        EXPECT_FALSE(markerAnywhere()) << c.line;
    }
}

TEST_F(Shell, RedirectionCreatesOrEmptiesAFileOfTheCurrentDirectory) {
    // The old content is far longer than the new output; without truncation 997 of its bytes would
    // remain after "hi" and the newline. The upper-case name also has to be found for the
    // lower-case one in the command.
    drive.write("MORAK/LIST.LST", std::string(1000, 'x'));
    EXPECT_EQ(run("echoargs hi > list.lst"), 0);
    EXPECT_EQ(drive.read("MORAK/LIST.LST"), "hi\n");
    EXPECT_EQ(run("ECHOARGS -e HRY X.C>new.lst"), 0);
    EXPECT_EQ(drive.read("MORAK/new.lst"), "-e\nHRY\nX.C\n");
}

TEST_F(Shell, ARedirectionToWhatIsNotAFileFailsAtOnceAndRunsNothing) {
    // A blocking open of a FIFO for writing waits until a reader appears, and none ever does here,
    // so a plain open would hang the test.
    drive.makeSpecial("MORAK/LIST.LST", test::TempDrive::Special::fifo);
    drive.makeSpecial("MORAK/TEMP.LST", test::TempDrive::Special::directory);
    // Run by itself, this script fails with "Path/File access error". Getting "Device unavailable"
    // instead shows that the redirection is judged before the program is started.
    EXPECT_EQ(outcome("script > list.lst"), "Device unavailable");
    EXPECT_EQ(outcome("script > temp.lst"), "Path/File access error");
    EXPECT_FALSE(markerAnywhere());
    EXPECT_TRUE(std::filesystem::is_fifo(drive / "MORAK/LIST.LST"));
}

// A scratch file of the caller's own: whatever another user left at its name is removed without
// being followed or opened, and the output goes into a file made anew. A directory there stays,
// and nothing runs.
TEST_F(Shell, AScratchRedirectionIsMadeAnewWhateverLiesAtItsName) {
    struct Plant {
        const char* what;
        // Puts the obstacle in place. It is called inside the loop, after the previous case has
        // been cleared away, because the cases share one name.
        std::function<void()> make;
        const char* outcome;
    };
    const Plant plants[] = {
        {"a link to a file outside",
         [&] { std::filesystem::create_symlink(drive / "keep.txt", drive / "MORAK/list.lst"); },
         "status 0"},
        {"a link to a name outside that does not exist",
         [&] { std::filesystem::create_symlink(drive / "new.txt", drive / "MORAK/list.lst"); },
         "status 0"},
        {"a FIFO", [&] { drive.makeSpecial("MORAK/list.lst", test::TempDrive::Special::fifo); },
         "status 0"},
        {"a file a killed run left", [&] { drive.write("MORAK/list.lst", std::string(999, 'x')); },
         "status 0"},
        {"the same name in other case", [&] { drive.write("MORAK/LIST.LST", "old\n"); },
         "status 0"},
        {"a directory",
         [&] {
             drive.makeDir("MORAK/list.lst");
             // A file inside shows that the directory is neither removed nor emptied.
             drive.write("MORAK/list.lst/inside", "stays");
         },
         "Path/File access error"},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.what);
        // Rewritten in each round, so that damage done in one case cannot show up as a failure of
        // the next.
        drive.write("keep.txt", "the user's own\n");
        plant.make();
        CommandLine line = parseCommandLine("echoargs hi > list.lst");
        // The parsed line is changed by hand before it runs, which is why this test passes a
        // CommandLine to runCommand and not the text.
        line.redirection = Redirection::madeAnew;
        std::string got;
        try {
            got = "status " + std::to_string(runCommand(fs, line, search));
        } catch (const DosError& e) {
            got = e.what();
        }
        EXPECT_EQ(got, plant.outcome);
        EXPECT_EQ(drive.read("keep.txt"), "the user's own\n");
        EXPECT_FALSE(drive.exists("new.txt"));
        // Asks the file system which host file the DOS name now leads to, since the case with
        // LIST.LST leaves the spelling of the new file open.
        const std::filesystem::path made = fs.toHost("list.lst");
        if (got == "status 0") {
            // symlink_status does not follow links, so a link still standing at the name would be
            // reported as a link and fail here, even if it led to a regular file.
            EXPECT_EQ(std::filesystem::symlink_status(made).type(),
                      std::filesystem::file_type::regular);
            EXPECT_EQ(drive.read("MORAK/" + made.filename().string()), "hi\n");
        } else {
            EXPECT_EQ(drive.read("MORAK/list.lst/inside"), "stays");
        }
        // Clears the name for the next plant; create_symlink would fail on an existing entry.
        // remove_all also takes the directory with its content, and it removes a link without
        // touching its target.
        std::filesystem::remove_all(made);
    }
}

// Named by its path, the program runs, whatever lies in the current directory, on the DOS path
// or on the host PATH under the name of the command line's program word.
TEST_F(Shell, AProgramNamedByItsPathIsTheOneThatRuns) {
    // Runnable scripts under the program word's name, in the current directory, in TOOLS and in
    // bin.
    for (const char* planted : {"MORAK/pkzip", "MORAK/PKZIP.EXE", "TOOLS/pkzip", "bin/pkzip"}) {
        drive.write(planted, "#!/bin/sh\ntouch MARKER\n");
        std::filesystem::permissions(drive / planted, std::filesystem::perms(0755));
    }
    // The counter-check: a search by name does run a plant. Without it, the missing MARKER further
    // down could merely mean that the plants do not work.
    EXPECT_EQ(outcome("pkzip -a HRY >planted.lst"), "status 0") << "the plant is found by name";
    // The child ran in the current directory, so the marker lies in MORAK. It has to go before the
    // real check.
    std::filesystem::remove(drive / "MORAK/MARKER");
    ASSERT_FALSE(markerAnywhere());

    // The program word stays "pkzip" although the path passed below leads to ECHOARGS.EXE, so a
    // search by the word would end at a plant.
    const CommandLine line{"pkzip", {"-a", "HRY"}, "out.lst"};
    EXPECT_EQ(runProgram(fs, drive / "TOOLS/ECHOARGS.EXE", line, StatusLines()), 0);
    EXPECT_EQ(drive.read("MORAK/out.lst"), lines({"-a", "HRY"}));
    EXPECT_FALSE(markerAnywhere());

    // Stays empty if nothing is thrown, and the comparison below then fails. The plants are still
    // in place, so a fallback from the missing path to a search by name would run one and leave
    // MARKER.
    std::string missing;
    try {
        (void)runProgram(fs, drive / "nowhere/pkzip", line, StatusLines());
    } catch (const DosError& e) {
        missing = e.what();
    }
    EXPECT_EQ(missing, "File not found");
    EXPECT_FALSE(markerAnywhere());
}

TEST_F(Shell, TheExitStatusComesBack) {
    // A child ended by a signal is reported the way shells do it, as 128 plus the signal number:
    // 143 for signal 15 and 137 for signal 9.
    const std::pair<const char*, int> cases[] = {
        {"echoargs --exit 0", 0},
        {"echoargs --exit 3", 3},
        {"echoargs --signal 15", 128 + 15},
        {"echoargs --signal 9", 128 + 9},
    };
    for (const auto& [line, status] : cases) {
        EXPECT_EQ(run(line), status) << line;
    }
}

TEST_F(Shell, TheChildRunsInTheCurrentDirectoryWithTheDriveMap) {
    EXPECT_EQ(run("echoargs --cwd >cwd.lst"), 0);
    // The child reports its directory with links resolved, so the expected path must be made
    // canonical too, in case the temporary directory is reached through a link.
    EXPECT_EQ(drive.read("MORAK/cwd.lst"),
              std::filesystem::canonical(drive / "MORAK").string() + "\n");
    EXPECT_EQ(run("echoargs --env MORAK_DRIVE_C >env.lst"), 0);
    EXPECT_EQ(drive.read("MORAK/env.lst"), drive.root().string() + "\n");
    ::setenv("MORAK_DRIVE_Q", "/stale", 1);
    // The variable is now set in this process and a child would normally inherit it. The drive map
    // has no Q, so it must be taken out of the child's environment.
    EXPECT_EQ(run("echoargs --env MORAK_DRIVE_Q >env.lst"), 0);
    ::unsetenv("MORAK_DRIVE_Q");
    EXPECT_EQ(drive.read("MORAK/env.lst"), "(unset)\n") << "only the map's drives reach the child";
}

TEST_F(Shell, StandardErrorFollowsStandardOutputAndInputIsEmpty) {
    EXPECT_EQ(run("echoargs --stderr oops >err.lst"), 0);
    EXPECT_EQ(drive.read("MORAK/err.lst"), "oops\n");
    EXPECT_EQ(run("echoargs --stdin >in.lst"), 0);
    EXPECT_EQ(drive.read("MORAK/in.lst"), "0\n");
}

TEST_F(Shell, NoOtherDescriptorOfOursReachesTheChild) {
    // Without O_CLOEXEC the descriptor would survive the exec, so it stays away from the child
    // only if the shell takes care of it.
    const int leaked = ::open("/dev/null", O_RDONLY);  // without close-on-exec
    // A number below 3 would be one of the standard streams, which the child is meant to have, and
    // the test would prove nothing.
    ASSERT_GE(leaked, 3);
    EXPECT_EQ(run("echoargs --fds >fds.lst"), 0);
    ::close(leaked);
    EXPECT_EQ(drive.read("MORAK/fds.lst"), "");
}

TEST_F(Shell, ProgramsThatCannotRunGiveTheirStandardText) {
    // The failures come from different stages: the search for the program, its permission, the
    // redirection and the exec itself. The script is the last kind, found and permitted but not
    // executable by the kernel.
    const std::pair<const char*, const char*> cases[] = {
        {"nothere >out.lst", "File not found"},
        {"Q:\\ECHOARGS >out.lst", "File not found"},
        {"", "File not found"},
        {"noexec >out.lst", "Permission denied"},
        {"echoargs >", "Bad file name"},
        {"echoargs >NOWHERE\\out.lst", "Path not found"},
        {"script >out.lst", "Path/File access error"},
    };
    for (const auto& [line, text] : cases) {
        EXPECT_EQ(outcome(line), text) << line;
        // A failed command must not leave an output file behind, even where the redirection itself
        // was good.
        EXPECT_FALSE(drive.exists("MORAK/out.lst")) << line;
    }
    EXPECT_FALSE(markerAnywhere()) << "a file without a program header never goes to a shell";
}

// The status channel: every line the child writes there, in order, while the shell waits; the
// child finds it named in MORAK_STATUS_FD, and no other child does.
TEST_F(Shell, TheStatusChannelHandsOverEachLine) {
    std::vector<std::string> heard;
    // Copies the view into a string, as the list is read after the call that delivered the line
    // has ended.
    const StatusLines status = [&](std::string_view line) { heard.emplace_back(line); };
    // Put together by hand because the parser splits at blanks and would turn "progress 10" into
    // two arguments, whereas here each element has to arrive as one line.
    CommandLine line{"echoargs",
                     {"--status", "progress 10", "progress 100", "reason x: y: Disk full"},
                     "out.lst"};
    EXPECT_EQ(runCommand(fs, line, search, status), 0);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"progress 10", "progress 100", "reason x: y: Disk full"}));
    // Run without a listener, the child finds no channel named in its environment.
    EXPECT_EQ(run("echoargs --env MORAK_STATUS_FD >env.lst"), 0);
    EXPECT_EQ(drive.read("MORAK/env.lst"), "(unset)\n");
    line.arguments = {"--env", "MORAK_STATUS_FD"};
    line.redirectTo = "env.lst";
    EXPECT_EQ(runCommand(fs, line, search, status), 0);
    EXPECT_EQ(drive.read("MORAK/env.lst"), std::to_string(kStatusFd) + "\n");
    // With a listener, the channel is the one descriptor the child holds besides its standard
    // streams.
    line.arguments = {"--fds"};
    line.redirectTo = "fds.lst";
    EXPECT_EQ(runCommand(fs, line, search, status), 0);
    EXPECT_EQ(drive.read("MORAK/fds.lst"), std::to_string(kStatusFd) + "\n");
}

// A child that passes the channel on to one that outlives it: its own end ends the wait.
TEST_F(Shell, TheWaitEndsWithTheChildNotWithTheChannel) {
    const StatusLines status = [](std::string_view) {};
    const CommandLine line{"echoargs", {"--linger", "linger.pid"}, ""};
    EXPECT_EQ(runCommand(fs, line, search, status), 0);
    // The process left behind is known by the number written to linger.pid in the current
    // directory.
    const pid_t left = std::stoi(drive.read("MORAK/linger.pid"));
    // Signal 0 delivers nothing and just checks that the process exists. It must still be alive
    // now that runCommand has returned; it is killed right after so that it does not outlast the
    // test.
    EXPECT_EQ(::kill(left, 0), 0) << "the shell waited for the one left behind";
    ::kill(left, SIGKILL);
}

// A listener that gives a waiting child up after some answers, or throws instead of giving one.
class Patience : public StatusListener {
public:
    // The number of questions answered with yes. The question after those gets a no, or the
    // exception if throws is set.
    explicit Patience(int answers, bool throws = false) : answers_(answers), throws_(throws) {}

    void heard(std::string_view line) override {
        heard_.emplace_back(line);
        // Judged afresh for each line, so a later line that does not begin with "waiting " takes
        // the child's wait back.
        waits_ = line.starts_with("waiting ");
    }
    [[nodiscard]] bool childWaits() const override { return waits_; }
    [[nodiscard]] bool keepWaiting() override {
        // Counted before the comparison, so asked_ includes the question that ends the wait: with
        // answers_ at 3, questions 1 to 3 return true and question 4 does not. Each takes 10 ms,
        // which spaces the questions out.
        ++asked_;
        ::usleep(10000);
        if (asked_ <= answers_) {
            return true;
        }
        if (throws_) {
            throw DosError(ErrorCode::DiskNotReady);
        }
        return false;
    }

    // Public, like asked_, so that the tests can read what was recorded.
    std::vector<std::string> heard_;
    int asked_ = 0;

private:
    int answers_;
    bool throws_;
    bool waits_ = false;
};

// While the child says it waits, the listener is asked in the shell's place; its no ends the
// child by SIGTERM to its group, and what it throws does too, thrown on once the child has
// ended. A child that ends by itself while waiting ends the wait.
TEST_F(Shell, AWaitingChildIsAskedAboutAndGivenUp) {
    // runProgram takes a host path and does no search of its own, so the helper is looked up once
    // for the three runs.
    const std::filesystem::path program = findProgram(fs, "echoargs", search);
    Patience patient(3);
    const CommandLine paused{"echoargs", {"--pause", "progress 5", "waiting HRY.ZIP"}, ""};
    // Three questions get a yes and the fourth a no, after which the child dies of SIGTERM: 128 +
    // 15 = 143.
    EXPECT_EQ(runProgram(fs, program, paused, patient), 128 + SIGTERM);
    EXPECT_EQ(patient.heard_, (std::vector<std::string>{"progress 5", "waiting HRY.ZIP"}));
    EXPECT_EQ(patient.asked_, 4);

    Patience failing(1, true);
    EXPECT_THROW((void)runProgram(fs, program, paused, failing), DosError);
    // One yes, then the second question throws; no further question follows the exception.
    EXPECT_EQ(failing.asked_, 2);

    Patience unasked(0);
    // Once heard, the empty line ends the waiting state, since it does not begin with "waiting ".
    const CommandLine ends{"echoargs", {"--status", "waiting HRY.ZIP", ""}, ""};
    EXPECT_EQ(runProgram(fs, program, ends, unasked), 0);
    EXPECT_LE(unasked.asked_, 1);
    // Cleared first, so that the ECHILD checked below must come from this waitpid. The call
    // returns -1 with ECHILD when there is no child at all; one still running would give 0 and an
    // unreaped one its process number.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child is left behind";
    EXPECT_EQ(errno, ECHILD);
}

// In a process group of its own, the child is not stopped halfway by a hang-up or a Ctrl+C
// that the terminal sends to ours.
TEST_F(Shell, TheChildRunsInAProcessGroupOfItsOwn) {
    EXPECT_EQ(run("echoargs --group >group.lst"), 0);
    EXPECT_EQ(drive.read("MORAK/group.lst"), "own\n");
}

// Covers a normal exit, a death by signal, a refused permission and a failed exec. The runs go
// through outcome because the last two throw, and the test has to go on to the check.
TEST_F(Shell, NoChildIsLeftBehind) {
    (void)outcome("echoargs --exit 1");
    (void)outcome("echoargs --signal 9");
    (void)outcome("noexec");
    (void)outcome("script");
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace dos
