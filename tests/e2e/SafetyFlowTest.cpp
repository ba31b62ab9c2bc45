#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tests/e2e/MorakFlow.h"
#include "tests/e2e/Run.h"

// Nothing the user files is lost when the program is interrupted: a hang-up or SIGTERM is
// heard out, a kill -9 is mended by the next start, keys typed while it works answer nothing.
// The real program in a real terminal, with stand-ins for the archivers that stop where a test
// wants them to and go on when it says so.

namespace e2e {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

std::string readHostFile(const fsys::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string field(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

constexpr std::size_t kRecord = 107;
const std::string kTetrisText = "/* falling blocks */\r\nint main(void) { return 0; }\r\n";

class SafetyFlow : public MorakFlow {
protected:
    [[nodiscard]] fsys::path inMorak(const std::string& name) const {
        return driveC() / "MORAK" / name;
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(inMorak(name), std::ios::binary) << bytes;
    }
    // A stand-in for one of the program's helpers: it notes its number, says it is waiting
    // (in the working directory, where it runs), and goes on only once the test lets it (the
    // file NAME.go). before and after are shell lines around the wait; $real is the real
    // program.
    void standIn(const std::string& name, const std::string& before, const std::string& after) {
        ownHelpers().standIn(name, "real='" + std::string(MORAK_HELPERS_DIR) + "/" + name + "'\n" +
                                       before + "\necho $$ > " + name + ".pid\ntouch " + name +
                                       ".waiting\nwhile [ ! -e " + name +
                                       ".go ]; do sleep 0.02; done\n" + after + "\n");
    }
    [[nodiscard]] ::testing::AssertionResult waitForFile(TmuxSession& tmux,
                                                         const std::string& name) {
        return tmux.waitUntil([&] { return fsys::exists(inMorak(name)); }, name);
    }
    [[nodiscard]] pid_t pidOf(const std::string& name) const {
        return std::stoi(readHostFile(inMorak(name + ".pid")));
    }
    void let(const std::string& name) const { write(name + ".go", ""); }

    [[nodiscard]] std::string tetrisRecord() const {
        return field("Tetris", 30) + field("A. Pajitnov", 25) + field("TETRIS.C", 12) +
               field("1984", 10) + field("C", 10) + field("Moscow", 20);
    }
    [[nodiscard]] static std::string deletedForm(const std::string& name) {
        return field("@@@@@@", 30) + field("@@@@@@", 25) + field(name, 12) + field("@@@@@@", 10) +
               field("@@@@@@", 10) + field("@@@@@@", 20);
    }

    // A new start: the main window shows once the last run's leavings are mended.
    void startAgain() {
        TmuxSession& again = startMorak();
        ASSERT_TRUE(again.waitForText("<KeyPress>"));
    }
    // What every start after an interruption proves: each live record has its member, the
    // counter equals the record count, and no list file or note is left.
    void expectWhole(bool tetrisFiled) {
        const std::string records = readHostFile(games("DAT"));
        ASSERT_EQ(records.size() % kRecord, 0u);
        const std::size_t count = records.size() / kRecord;
        EXPECT_EQ(readHostFile(games("IDX")), " " + std::to_string(count) + " \r\n");
        const std::string members = membersOfGames();
        for (std::size_t n = 0; n < count; ++n) {
            const std::string record = records.substr(n * kRecord, kRecord);
            std::string name = record.substr(55, 12);
            name.erase(name.find_last_not_of(' ') + 1);
            if (record.substr(0, 6) != "@@@@@@") {
                EXPECT_NE(members.find(name + "\n"), std::string::npos) << name;
            }
        }
        EXPECT_EQ(members.find("TETRIS.C") != std::string::npos, tetrisFiled) << members;
        if (tetrisFiled) {
            EXPECT_EQ(records.substr(2 * kRecord), tetrisRecord());
        }
        for (const char* left : {"temp.lst", "list.lst", ".HRY.intent", "12345678.910"}) {
            EXPECT_FALSE(fsys::exists(inMorak(left))) << left;
        }
        EXPECT_EQ(readHostFile(inMorak("TETRIS.C")), kTetrisText) << "the original stays";
    }

    void SetUp() override {
        MorakFlow::SetUp();
        if (!IsSkipped()) {
            write("TETRIS.C", kTetrisText);
        }
    }
};

// A hang-up while PKZIP runs: the program waits for it, completes the add, and only then ends,
// by the hang-up; the next start finds the catalogue whole.
TEST_F(SafetyFlow, AHangUpWhileTheArchiverRunsCompletesTheAdd) {
    standIn("pkzip", "", "exec \"$real\" \"$@\"");
    TmuxSession& tmux = openGames();
    addTetris(tmux);
    ASSERT_TRUE(tmux.waitForText("Adding file to MORAK."));
    ASSERT_TRUE(waitForFile(tmux, "pkzip.waiting"));
    ASSERT_TRUE(tmux.signalProcess("morak", SIGHUP));
    let("pkzip");
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 128 + SIGHUP);
    expectWhole(true);
    startAgain();
    expectWhole(true);
}

struct KillPoint {
    const char* where;
    const char* archiver;  // the stand-in that stops there
    const char* before;    // its lines before the stop
    const char* after;     // and after it
    bool filed;            // the add counts as done at the next start
};

void PrintTo(const KillPoint& p, std::ostream* os) {
    *os << p.where;
}

class KillFlow : public SafetyFlow, public ::testing::WithParamInterface<KillPoint> {};

// kill -9 of the program and its archiver at each point of an add, then a new start.
TEST_P(KillFlow, TheNextStartMendsIt) {
    const KillPoint& point = GetParam();
    standIn(point.archiver, point.before, point.after);
    if (std::string(point.where) == "during the run") {
        std::mt19937 random(5);
        std::string big(40'000'000, ' ');
        for (char& c : big) {
            c = static_cast<char>(random());
        }
        write("TETRIS.C", big);
    }
    TmuxSession& tmux = openGames();
    addTetris(tmux);
    const std::string waiting = std::string(point.archiver) + ".waiting";
    ASSERT_TRUE(waitForFile(tmux, waiting));
    if (std::string(point.where) == "during the run") {
        // The real PKZIP is appending to the archive (its intent noted) or writing a new one.
        ASSERT_TRUE(tmux.waitUntil(
            [&] {
                for (const auto& entry : fsys::directory_iterator(driveC() / "MORAK")) {
                    if (entry.path().filename().string().starts_with(".HRY.ZIP.")) {
                        return true;
                    }
                }
                return false;
            },
            "PKZIP's append or new archive"));
    }
    ASSERT_TRUE(tmux.signalProcess("morak", SIGKILL));
    ::kill(pidOf(point.archiver), SIGKILL);
    if (fsys::exists(inMorak("real.pid"))) {
        // The stand-in ran the real PKZIP beside it: killed with the rest.
        ::kill(std::stoi(readHostFile(inMorak("real.pid"))), SIGKILL);
    }
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 128 + SIGKILL);
    ownHelpers().restore(point.archiver);
    if (std::string(point.where) == "during the run") {
        write("TETRIS.C", kTetrisText);  // the original, for the check below
    }
    startAgain();
    expectWhole(point.filed);
    if (!point.filed && readHostFile(games("DAT")).size() == 3 * kRecord) {
        EXPECT_EQ(readHostFile(games("DAT")).substr(2 * kRecord), deletedForm("TETRIS.C"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, KillFlow,
    ::testing::Values(
        // The check under the group's lock runs Ukaz a second time: stopped there, nothing is
        // noted or written yet.
        KillPoint{"before the record", "ukaz",
                  "if [ ! -e ukaz.once ]; then touch ukaz.once; exec \"$real\" \"$@\"; fi", "",
                  false},
        KillPoint{"after the record", "pkzip", "", "exec \"$real\" \"$@\"", false},
        KillPoint{"during the run", "pkzip", "\"$real\" \"$@\" &\necho $! > real.pid", "", false},
        KillPoint{"after the run", "pkzip", "\"$real\" \"$@\"", "", true}));

struct RemovePoint {
    const char* where;
    const char* before;  // the stand-in PKZIP's lines before its stop
    const char* after;
    bool removed;  // GUESS.C is gone at the next start
};

void PrintTo(const RemovePoint& p, std::ostream* os) {
    *os << p.where;
}

class RemoveKillFlow : public SafetyFlow, public ::testing::WithParamInterface<RemovePoint> {};

// kill -9 of the program and PKZIP in the middle of a remove, then a new start: the entry and
// its member agree again, back or gone together.
TEST_P(RemoveKillFlow, TheNextStartMendsIt) {
    standIn("pkzip", GetParam().before, GetParam().after);
    TmuxSession& tmux = openGames();
    tmux.keys({"Down", "Tab", "Tab", "Enter"});  // GUESS.C, then Remove
    ASSERT_TRUE(tmux.waitForText("Remove file GUESS.C?"));
    tmux.type("y");
    ASSERT_TRUE(waitForFile(tmux, "pkzip.waiting"));
    ASSERT_TRUE(tmux.signalProcess("morak", SIGKILL));
    ::kill(pidOf("pkzip"), SIGKILL);
    ASSERT_TRUE(tmux.waitForEnd());
    ownHelpers().restore("pkzip");
    startAgain();
    expectWhole(false);
    const std::string records = readHostFile(games("DAT"));
    EXPECT_EQ(records.substr(kRecord, 6) == "@@@@@@", GetParam().removed);
    EXPECT_EQ(membersOfGames().find("GUESS.C") == std::string::npos, GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(
    Points, RemoveKillFlow,
    ::testing::Values(RemovePoint{"after the deleted form", "", "exec \"$real\" \"$@\"", false},
                      RemovePoint{"after the run", "\"$real\" \"$@\"", "", true}));

// Keys typed while the Working box shows never answer the question after it: an Enter pressed
// meanwhile does not delete the original.
TEST_F(SafetyFlow, AKeyTypedDuringTheWorkingBoxAnswersNothing) {
    standIn("pkzip", "", "exec \"$real\" \"$@\"");
    TmuxSession& tmux = openGames();
    addTetris(tmux);
    ASSERT_TRUE(tmux.waitForText("Adding file to MORAK."));
    ASSERT_TRUE(waitForFile(tmux, "pkzip.waiting"));
    tmux.keys({"Enter"});
    let("pkzip");
    ASSERT_TRUE(tmux.waitForText("Delete original file TETRIS.C ?"));
    ASSERT_TRUE(tmux.waitForInputRead());
    EXPECT_TRUE(tmux.waitForText("Delete original file TETRIS.C ?"));
    EXPECT_TRUE(fsys::exists(inMorak("TETRIS.C")));
    tmux.type("n");
    ASSERT_TRUE(tmux.waitForText("Tetris"));
    EXPECT_EQ(readHostFile(inMorak("TETRIS.C")), kTetrisText);
}

struct ViewEnd {
    const char* what;
    int signal;
};

void PrintTo(const ViewEnd& e, std::ostream* os) {
    *os << e.what;
}

class ViewEndFlow : public SafetyFlow, public ::testing::WithParamInterface<ViewEnd> {};

// The user's own hanoi.pas waits aside while HANOI.PAS is viewed. However the program ends
// meanwhile, it comes back exactly: its name in its letter case, its content, mode and time;
// after a kill -9, at the next start.
TEST_P(ViewEndFlow, TheSetAsideFileComesBackExactly) {
    const fsys::path own = inMorak("hanoi.pas");
    write("hanoi.pas", "my own Hanoi\n");
    fsys::permissions(own, fsys::perms(0640));
    const auto when = fsys::file_time_type::clock::now() - 48h;
    fsys::last_write_time(own, when);
    TmuxSession& tmux = openGames();
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("program Hanoi;"));
    ASSERT_TRUE(fsys::exists(inMorak("12345678.910")));
    ASSERT_TRUE(tmux.signalProcess("morak", GetParam().signal));
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 128 + GetParam().signal);
    if (GetParam().signal == SIGKILL) {
        startAgain();
    }
    EXPECT_EQ(readHostFile(own), "my own Hanoi\n");
    EXPECT_EQ(fsys::status(own).permissions() & fsys::perms::all, fsys::perms(0640));
    EXPECT_EQ(fsys::last_write_time(own), when);
    for (const char* gone : {"HANOI.PAS", "12345678.910", ".12345678.910.intent"}) {
        EXPECT_FALSE(fsys::exists(inMorak(gone))) << gone;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ViewEndFlow,
                         ::testing::Values(ViewEnd{"SIGTERM", SIGTERM}, ViewEnd{"hang-up", SIGHUP},
                                           ViewEnd{"kill -9", SIGKILL}));

}  // namespace
}  // namespace e2e
