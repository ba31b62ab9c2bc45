#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "store/Recovery.h"
#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/cli/StoppedArchiver.h"

// kill -9 of `morak add` and its archiver at each point where the windows' add is interrupted
// in their own tests, then `morak check --repair`, or the recovery of the next start: every
// listed entry has its member again, the counter equals the record count, nothing is left
// behind and the user's file is as it was.

namespace cli {
namespace {

namespace fsys = std::filesystem;
using archivers::testing::RunOptions;
using archivers::testing::StartedTool;
using archivers::testing::ToolRun;
using testing::KillPoint;
using testing::Mender;
using testing::SmallCatalogue;
using testing::StoppedArchiver;
using namespace std::chrono_literals;

const std::string kTetris = "/* falling blocks */\nint main(void) { return 0; }\n";
constexpr std::size_t kRecord = 107;

class InterruptedAddTest : public ::testing::TestWithParam<std::tuple<KillPoint, Mender>> {
protected:
    [[nodiscard]] const KillPoint& point() const { return std::get<0>(GetParam()); }
    [[nodiscard]] bool duringTheRun() const {
        return std::string(point().where) == "during the run";
    }
    [[nodiscard]] fsys::path original() const { return catalogue.sandbox.d() / "TETRIS.C"; }

    [[nodiscard]] RunOptions inCatalogue() const {
        RunOptions options;
        options.cwd = catalogue.dir();
        return options;
    }
    [[nodiscard]] ToolRun morak(const std::vector<std::string>& args) const {
        return catalogue.sandbox.run(catalogue.installed.program().string(), args, inCatalogue());
    }

    // What every mending must leave: each listed record has its member, the counter is the
    // record count, no list file or note is left, the original is as it was.
    void expectWhole() const {
        const std::string records = catalogue.read("HRY.DAT");
        ASSERT_EQ(records.size() % kRecord, 0u);
        const std::size_t count = records.size() / kRecord;
        EXPECT_EQ(catalogue.read("HRY.IDX"), " " + std::to_string(count) + " \r\n");
        const std::vector<std::string> members =
            archivers::testing::memberNames(catalogue.path("HRY.ZIP"));
        for (std::size_t n = 0; n < count; ++n) {
            const std::string record = records.substr(n * kRecord, kRecord);
            std::string name = record.substr(55, 12);
            name.erase(name.find_last_not_of(' ') + 1);
            if (record.substr(0, 6) != "@@@@@@") {
                EXPECT_NE(std::find(members.begin(), members.end(), name), members.end()) << name;
            }
        }
        const bool tetris = std::find(members.begin(), members.end(), "TETRIS.C") != members.end();
        EXPECT_EQ(tetris, point().filed);
        for (const char* left : {"temp.lst", "list.lst", ".HRY.intent"}) {
            EXPECT_FALSE(fsys::exists(catalogue.path(left))) << left;
        }
        EXPECT_EQ(archivers::testing::readFile(original()), kTetris);
        const ToolRun check = morak({"check"});
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(check.out, "");
    }

    SmallCatalogue catalogue;
};

TEST_P(InterruptedAddTest, IsMadeWholeAgain) {
    const StoppedArchiver stopped(catalogue, point().archiver, point().before, point().after);
    if (duringTheRun()) {
        std::mt19937 random(5);
        std::string big(40'000'000, ' ');
        for (char& c : big) {
            c = static_cast<char>(random());
        }
        archivers::testing::writeFile(original(), big);
    } else {
        archivers::testing::writeFile(original(), kTetris);
    }
    const StartedTool add = catalogue.sandbox.start(
        catalogue.installed.program().string(),
        {"add", "GAMES", original().string(), "--description", "Tetris"}, inCatalogue());
    ASSERT_TRUE(stopped.reached());
    if (duringTheRun()) {
        ASSERT_TRUE(stopped.pkzipWriting());
    }
    ::kill(add.pid, SIGKILL);
    EXPECT_EQ(archivers::testing::Sandbox::wait(add).status, 128 + SIGKILL);
    stopped.killAndRestore();
    if (duringTheRun()) {
        archivers::testing::writeFile(original(), kTetris);  // the original, for the check below
    }
    EXPECT_EQ(morak({"check"}).status, 1) << "the kill left something to mend";

    if (std::get<1>(GetParam()) == Mender::repair) {
        const ToolRun repair = morak({"check", "--repair"});
        EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
        EXPECT_NE(repair.out.find("\tmended: "), std::string::npos) << repair.out;
        EXPECT_EQ(repair.err, "");
    } else {
        EXPECT_FALSE(store::RecoverCatalogue(catalogue.fileSystem()).done.empty());
    }
    expectWhole();
    if (!point().filed && catalogue.read("HRY.DAT").size() == 4 * kRecord) {
        EXPECT_EQ(catalogue.read("HRY.DAT").substr(3 * kRecord, 6), "@@@@@@");
    }
}

// SIGTERM, SIGINT or a hang-up while PKZIP runs: the add is finished first, then the signal
// ends the program as it would have.
TEST(HeldSignalsTest, ASignalDuringTheAddTakesEffectOnceItIsDone) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const SmallCatalogue catalogue;
        archivers::testing::writeFile(catalogue.sandbox.d() / "TETRIS.C", kTetris);
        catalogue.installed.helpers().standIn(
            "pkzip", std::string("touch pkzip.waiting\n") +
                         "while [ ! -e pkzip.go ]; do sleep 0.01; done\nexec '" + PKZIP_PATH +
                         "' \"$@\"\n");
        RunOptions options;
        options.cwd = catalogue.dir();
        const StartedTool add = catalogue.sandbox.start(
            catalogue.installed.program().string(),
            {"add", "GAMES", (catalogue.sandbox.d() / "TETRIS.C").string()}, options);
        for (auto until = std::chrono::steady_clock::now() + 30s;
             !fsys::exists(catalogue.path("pkzip.waiting")) &&
             std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(10ms);
        }
        ::kill(add.pid, signal);
        catalogue.write("pkzip.go", "");
        EXPECT_EQ(archivers::testing::Sandbox::wait(add).status, 128 + signal) << signal;
        EXPECT_EQ(archivers::testing::memberData(catalogue.path("HRY.ZIP"), "TETRIS.C"), kTetris)
            << signal;
        EXPECT_EQ(catalogue.read("HRY.IDX"), " 4 \r\n");
        EXPECT_FALSE(fsys::exists(catalogue.path(".HRY.intent"))) << signal;
        EXPECT_FALSE(fsys::exists(catalogue.path("temp.lst"))) << signal;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, InterruptedAddTest,
    ::testing::Combine(
        ::testing::Values(
            // The duplicate check under the group's lock: nothing is noted or written yet,
            // but its list file is there.
            KillPoint{"before the record", "ukaz", "", "exec \"$real\" \"$@\"", false},
            KillPoint{"after the record", "pkzip", "", "exec \"$real\" \"$@\"", false},
            KillPoint{"during the run", "pkzip", "\"$real\" \"$@\" &\necho $! > real.pid", "",
                      false},
            KillPoint{"after the run", "pkzip", "\"$real\" \"$@\"", "", true}),
        ::testing::Values(Mender::repair, Mender::nextStart)));

}  // namespace
}  // namespace cli
