/*
 * Runs the real tools in a sandbox whose directories stand for drives C: and D:, and checks that
 * DOS paths reach the right entries on a file system that may tell case apart. Each test lays out
 * files, runs a tool with DOS paths and then looks at its output, its status or the files
 * themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// The archivers see the DOS machine's drives: DOS paths in any case name the existing
// entries, the drive map comes from the environment.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class DosPathsTest : public ::testing::Test {
protected:
    Sandbox box;
};

TEST_F(DosPathsTest, AddFindsTheFileAndTheArchiveWithoutRegardToCase) {
    fs::create_directory(box.c() / "src");
    writeFile(box.c() / "src" / "game.c", "x");
    writeArchive(box.c() / "hry.zip", {{"other", "2"}});
    const auto run = box.run(pkzip(), {"-a", "HRY", "C:\\SRC\\GAME.C"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The add must update the existing hry.zip; a second archive named HRY.ZIP beside it would
    // show up in this list.
    EXPECT_EQ(entries(box.c()), (Names{"hry.zip", "src"}));
    // The new member takes its name from the file on disk, game.c, not from the GAME.C that was
    // typed, and follows the old member.
    EXPECT_EQ(memberNames(box.c() / "hry.zip"), (Names{"other", "game.c"}));
}

TEST_F(DosPathsTest, ArchivesOnOtherDrivesAndInTheCurrentDirectory) {
    fs::create_directories(box.d() / "arch" / "sub");
    writeArchive(box.d() / "arch" / "HRY.ZIP", {{"GAME.C", "x"}});
    RunOptions inSub;
    // From D:\ARCH\SUB, ..\hry leads up to D:\ARCH and there finds HRY.ZIP, with case ignored and
    // the extension added.
    inSub.cwd = box.d() / "arch" / "sub";
    EXPECT_EQ(box.run(ukaz(), {"D:\\ARCH\\HRY"}).out, "GAME.C\n");
    EXPECT_EQ(box.run(ukaz(), {"..\\hry"}, inSub).out, "GAME.C\n");
    EXPECT_EQ(box.run(ukaz(), {(box.d() / "arch" / "HRY.ZIP").string()}).out, "GAME.C\n");
}

TEST_F(DosPathsTest, ExtractIntoADosDirectory) {
    fs::create_directory(box.d() / "Out");
    writeArchive(box.c() / "HRY.ZIP", {{"GAME.C", "x"}});
    const auto run = box.run(pkunzip(), {"-e", "-o", "HRY", "GAME.C", "d:\\out\\"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(box.d() / "Out" / "GAME.C"), "x");
}

TEST_F(DosPathsTest, AMissingPathOrDriveGivesItsStandardText) {
    writeArchive(box.c() / "HRY.ZIP", {{"GAME.C", "x"}});
    struct Case {
        std::vector<std::string> args;
        std::string text;
    };
    // The text depends on what is missing: a directory, whether of the destination or of the
    // archive, gives "Path not found", but an absent drive such as Q: gives "Disk not ready".
    const Case cases[] = {
        {{"-e", "HRY", "GAME.C", "C:\\NOPE\\DEEP\\"}, "Path not found"},
        {{"-e", "HRY", "GAME.C", "D:\\NOPE\\"}, "Path not found"},
        {{"-e", "Q:\\HRY", "GAME.C"}, "Disk not ready"},
        {{"-e", "C:\\NOPE\\HRY", "GAME.C"}, "Path not found"},
    };
    for (const auto& c : cases) {
        const auto run = box.run(pkunzip(), c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(isOneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace archivers::testing
