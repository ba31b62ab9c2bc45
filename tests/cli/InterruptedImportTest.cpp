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

// kill -9 of `morak import` and its archiver at each archiver run of the import (the points
// between its own writes are in ImportRecoveryTest), then `morak check --repair` or the
// recovery of the next start: the three files are all filed or none is, every listed entry has
// its member, the counter is the record count, nothing is left behind and no original is
// deleted.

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

constexpr std::size_t kRecord = 107;
const std::vector<std::string> kNames = {"ALPHA.C", "BETA.PAS", "GAMMA.BIN"};

class InterruptedImportTest : public ::testing::TestWithParam<std::tuple<KillPoint, Mender>> {
protected:
    void SetUp() override {
        fsys::create_directory(sources());
        for (const std::string& name : kNames) {
            archivers::testing::writeFile(sources() / name, contents(name));
        }
        if (duringTheRun()) {
            // Large enough for PKZIP to be caught writing it.
            std::mt19937 random(5);
            std::string big(40'000'000, ' ');
            for (char& c : big) {
                c = static_cast<char>(random());
            }
            archivers::testing::writeFile(sources() / kNames.back(), big);
        }
        records_ = catalogue.read("HRY.DAT");
    }
    [[nodiscard]] const KillPoint& point() const { return std::get<0>(GetParam()); }
    [[nodiscard]] bool duringTheRun() const {
        return std::string(point().where) == "during the run";
    }
    [[nodiscard]] fsys::path sources() const { return catalogue.sandbox.d() / "src"; }
    [[nodiscard]] static std::string contents(const std::string& name) {
        return "/* " + name + " */\n";
    }

    [[nodiscard]] RunOptions inCatalogue() const {
        RunOptions options;
        options.cwd = catalogue.dir();
        return options;
    }

    // All or none: the records before the import as they were and the three after them, or
    // none; the members likewise; the counter the record count; nothing left; the originals
    // there.
    void expectAllOrNone() const {
        const std::string records = catalogue.read("HRY.DAT");
        ASSERT_EQ(records.substr(0, records_.size()), records_);
        EXPECT_EQ(records.size(), records_.size() + (point().filed ? 3 * kRecord : 0));
        EXPECT_EQ(catalogue.read("HRY.IDX"),
                  " " + std::to_string(records.size() / kRecord) + " \r\n");
        const std::vector<std::string> members =
            archivers::testing::memberNames(catalogue.path("HRY.ZIP"));
        for (const std::string& name : kNames) {
            EXPECT_EQ(std::find(members.begin(), members.end(), name) != members.end(),
                      point().filed)
                << name;
            EXPECT_TRUE(fsys::exists(sources() / name)) << name;
        }
        for (const char* left : {"temp.lst", "list.lst", ".HRY.intent", ".HRY.ZIP.intent"}) {
            EXPECT_FALSE(fsys::exists(catalogue.path(left))) << left;
        }
        const ToolRun check = catalogue.morak({"check"});
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(check.out, "");
    }

    SmallCatalogue catalogue;

private:
    std::string records_;
};

TEST_P(InterruptedImportTest, EndsWithAllOrNone) {
    const StoppedArchiver stopped(catalogue, point().archiver, point().before, point().after);
    const StartedTool import = catalogue.sandbox.start(
        catalogue.installed.program().string(),
        {"import", "GAMES", sources().string(), "--delete-original"}, inCatalogue());
    ASSERT_TRUE(stopped.reached());
    if (duringTheRun()) {
        ASSERT_TRUE(stopped.pkzipWriting());
    }
    ::kill(import.pid, SIGKILL);
    EXPECT_EQ(archivers::testing::Sandbox::wait(import).status, 128 + SIGKILL);
    stopped.killAndRestore();
    const ToolRun check = catalogue.morak({"check"});
    EXPECT_EQ(check.status, 1) << "the kill left something to mend";
    // The import's records are its note's to keep or take back: said with it, not one by one.
    EXPECT_EQ(check.out.find("is listed, but"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("left by an interrupted import of 3 files (records 4 to 6)") !=
                  std::string::npos,
              std::string(point().archiver) == "pkzip")
        << check.out;

    if (std::get<1>(GetParam()) == Mender::repair) {
        const ToolRun repair = catalogue.morak({"check", "--repair"});
        EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
        EXPECT_NE(repair.out.find("\tmended: "), std::string::npos) << repair.out;
        EXPECT_EQ(repair.err, "");
    } else {
        EXPECT_FALSE(store::RecoverCatalogue(catalogue.fileSystem()).done.empty());
    }
    expectAllOrNone();
}

INSTANTIATE_TEST_SUITE_P(
    Points, InterruptedImportTest,
    ::testing::Combine(
        ::testing::Values(
            // The duplicate check under the group's lock: nothing is noted or written yet.
            KillPoint{"before the records", "ukaz", "", "exec \"$real\" \"$@\"", false},
            KillPoint{"after the records", "pkzip", "", "exec \"$real\" \"$@\"", false},
            KillPoint{"during the run", "pkzip", "\"$real\" \"$@\" &\necho $! > real.pid", "",
                      false},
            KillPoint{"after the run", "pkzip", "\"$real\" \"$@\"", "", true}),
        ::testing::Values(Mender::repair, Mender::nextStart)));

}  // namespace
}  // namespace cli

namespace cli {
namespace {

// A PKZIP that fails: before it changed the archive, the import takes its records back and the
// group is as it was; once its append was whole (killed after its last sync, say), the listing
// that settles what it left finds every file there, and the records stay.
TEST(FailedImportTest, EndsWithAllOrNoneFiled) {
    struct Case {
        const char* pkzip;
        int status;
        bool filed;
    };
    for (const Case& c : {Case{"echo 'reason pkzip: HRY.ZIP: Disk full' >&3\nexit 1", 1, false},
                          Case{"\"$real\" \"$@\" >/dev/null\nexit 9", 0, true}}) {
        SCOPED_TRACE(c.pkzip);
        const SmallCatalogue catalogue;
        const fsys::path sources = catalogue.sandbox.d() / "src";
        fsys::create_directory(sources);
        for (const std::string& name : kNames) {
            archivers::testing::writeFile(sources / name, "/* " + name + " */\n");
        }
        const std::string records = catalogue.read("HRY.DAT");
        catalogue.installed.helpers().standIn(
            "pkzip", "real='" + std::string(PKZIP_PATH) + "'\n" + c.pkzip + "\n");
        const ToolRun import = catalogue.morak({"import", "GAMES", sources.string()});
        catalogue.installed.helpers().restore("pkzip");
        EXPECT_EQ(import.status, c.status) << import.out << import.err;
        EXPECT_EQ(import.out.find("\tfiled\n") != std::string::npos, c.filed) << import.out;
        EXPECT_EQ(catalogue.read("HRY.DAT").size(), records.size() + (c.filed ? 3 * kRecord : 0));
        EXPECT_FALSE(fsys::exists(catalogue.path(".HRY.intent")));
        const ToolRun check = catalogue.morak({"check"});
        EXPECT_EQ(check.status, 0) << check.out;
    }
}

}  // namespace
}  // namespace cli

namespace cli {
namespace {

// An import into a group without an archive, killed while PKZIP writes the first: the archive
// file its lock made stays empty beside the import's records, which are the note's to take
// back, not damage; the repair takes them back and leaves the group whole.
TEST(FailedImportTest, KilledWritingTheGroupsFirstArchive) {
    const SmallCatalogue catalogue;
    fsys::remove(catalogue.path("HRY.ZIP"));
    catalogue.write("HRY.DAT", "");
    catalogue.write("HRY.IDX", " 0 \r\n");
    const fsys::path sources = catalogue.sandbox.d() / "src";
    fsys::create_directory(sources);
    std::mt19937 random(7);
    std::string big(40'000'000, ' ');
    for (char& c : big) {
        c = static_cast<char>(random());
    }
    archivers::testing::writeFile(sources / "BIG.BIN", big);
    archivers::testing::writeFile(sources / "SMALL.C", "/* small */\n");
    const StoppedArchiver stopped(catalogue, "pkzip", "\"$real\" \"$@\" &\necho $! > real.pid", "");
    RunOptions options;
    options.cwd = catalogue.dir();
    const StartedTool import = catalogue.sandbox.start(
        catalogue.installed.program().string(), {"import", "GAMES", sources.string()}, options);
    ASSERT_TRUE(stopped.reached());
    ASSERT_TRUE(stopped.pkzipWriting());
    ::kill(import.pid, SIGKILL);
    EXPECT_EQ(archivers::testing::Sandbox::wait(import).status, 128 + SIGKILL);
    stopped.killAndRestore();
    // Everything the kill left is named: the empty archive, the note, pkzip's new archive and
    // the list file, each by its name.
    std::string temporary;
    for (const auto& entry : fsys::directory_iterator(catalogue.dir())) {
        if (entry.path().filename().string().starts_with(".HRY.ZIP.pkzip-")) {
            temporary = entry.path().filename().string();
        }
    }
    ASSERT_FALSE(temporary.empty());
    const ToolRun check = catalogue.morak({"check", "GAMES"});
    EXPECT_EQ(check.out,
              "GAMES\tHRY.ZIP\t0 bytes, made by the import that .HRY.intent notes, killed before "
              "pkzip had written the archive: 'morak check --repair' settles the note and removes "
              "it\n"
              "GAMES\t.HRY.intent\tleft by an interrupted import of 2 files (records 1 to 2); "
              "MORAK finishes or undoes it when it next starts, or 'morak check --repair' does\n"
              "GAMES\t" +
                  temporary +
                  "\ta new HRY.ZIP that a pkzip run killed midway was writing, the archive as it "
                  "was before that run: the next add or remove to it removes it, or 'morak check "
                  "--repair' does\n"
                  "-\tTEMP.LST\ta list file left behind by an interrupted archiver run: 'morak "
                  "check --repair' removes it\n");
    const ToolRun repair = catalogue.morak({"check", "--repair"});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    EXPECT_EQ(repair.err, "");
    EXPECT_EQ(catalogue.read("HRY.DAT"), "");
    EXPECT_EQ(catalogue.read("HRY.IDX"), " 0 \r\n");
    for (const std::string& left :
         {std::string("HRY.ZIP"), temporary, std::string(".HRY.intent"), std::string("temp.lst")}) {
        EXPECT_FALSE(fsys::exists(fsys::symlink_status(catalogue.path(left)))) << left;
    }
}

}  // namespace
}  // namespace cli
