/*
 * Checks the steps that prepare the host before the DOS side can run: publishing a copy of a
 * directory, making links to programs, creating private data directories and finding the program's
 * own directory. These functions take host paths, so no drive map is involved. Each test builds a
 * small tree in a temporary directory, calls one function and examines the tree, including hidden
 * names that an interrupted run could have left. The boolean results tell whether the call changed
 * anything.
 */
#include "dos/HostSetup.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDrive.h"

namespace dos {
namespace {

namespace fsys = std::filesystem;
using test::TempDrive;

class HostSetup : public ::testing::Test {
protected:
    // Lays out the source that `publishCopy` reads. The file under samples is there to show that
    // subdirectories are not copied.
    void SetUp() override {
        drive.write("share/SKUPINY.CIT", "GAMES\r\n");
        drive.write("share/HRY.IDX", " 0 \r\n");
        drive.write("share/samples/GCD.C", "int main;");
    }
    // Only names the place; `SetUp` does not create it, because whether it exists already decides
    // what `publishCopy` does.
    [[nodiscard]] fsys::path target() const { return drive / "drive_c/MORAK"; }

    TempDrive drive;
};

TEST_F(HostSetup, PublishCopyMakesTheDirectoryWithTheTopFilesInOneStep) {
    drive.makeDir("drive_c");
    EXPECT_TRUE(publishCopy(drive / "share", target()));
    EXPECT_EQ(drive.read("drive_c/MORAK/SKUPINY.CIT"), "GAMES\r\n");
    EXPECT_EQ(drive.read("drive_c/MORAK/HRY.IDX"), " 0 \r\n");
    EXPECT_FALSE(drive.exists("drive_c/MORAK/samples")) << "only the files at the top";
    int entries = 0;
    // The iterator also returns names that begin with a dot, so a leftover temporary would be
    // caught here.
    for (const auto& entry : fsys::directory_iterator(drive / "drive_c")) {
        EXPECT_EQ(entry.path().filename(), "MORAK") << "no temporary left";
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(HostSetup, PublishCopyLeavesAnExistingDirectoryAlone) {
    drive.write("drive_c/MORAK/SKUPINY.CIT", "MINE\r\n");
    EXPECT_FALSE(publishCopy(drive / "share", target()));
    EXPECT_EQ(drive.read("drive_c/MORAK/SKUPINY.CIT"), "MINE\r\n");
    // An existing directory is not even completed: the file it lacks stays missing, so the user's
    // own set is never mixed with the shared one.
    EXPECT_FALSE(drive.exists("drive_c/MORAK/HRY.IDX"));
}

// A start killed while copying leaves only its temporary; the next one clears it away and
// makes the whole directory.
TEST_F(HostSetup, PublishCopyRemovesWhatAKilledRunLeft) {
    // The cut-off "GAM" plays the half-copied file. The directory is recognised by its name, built
    // from the target's name with a leading dot and ".new-" before a suffix.
    drive.write("drive_c/.MORAK.new-a1b2c3/SKUPINY.CIT", "GAM");
    EXPECT_TRUE(publishCopy(drive / "share", target()));
    EXPECT_FALSE(drive.exists("drive_c/.MORAK.new-a1b2c3"));
    EXPECT_EQ(drive.read("drive_c/MORAK/HRY.IDX"), " 0 \r\n");
}

TEST_F(HostSetup, PublishCopyOfAMissingSourceLeavesNothing) {
    drive.makeDir("drive_c");
    EXPECT_EQ(test::outcome([&] { (void)publishCopy(drive / "nowhere", target()); }),
              "File not found");
    // Neither the target nor a temporary may remain, or a later call could take the failed copy
    // for a finished one.
    EXPECT_TRUE(fsys::is_empty(drive / "drive_c"));
}

TEST_F(HostSetup, LinksAreMadeWhereNothingIsAndDeadOnesReplaced) {
    drive.write("bin/pkzip", "");
    drive.write("C/PKUNZIP.EXE", "my own");
    // The target does not exist, so this is a dead link and may be replaced, unlike the real file
    // PKUNZIP.EXE, which stays.
    fsys::create_symlink(drive / "gone/ukaz", drive / "C/UKAZ.EXE");
    drive.write("bin/ukaz", "");
    EXPECT_TRUE(linkUnlessPresent(drive / "C/PKZIP.EXE", drive / "bin/pkzip"));
    EXPECT_FALSE(linkUnlessPresent(drive / "C/PKUNZIP.EXE", drive / "bin/pkzip"));
    EXPECT_TRUE(linkUnlessPresent(drive / "C/UKAZ.EXE", drive / "bin/ukaz"));
    // No link is made to a program that is missing, so a dead link is never created here.
    EXPECT_FALSE(linkUnlessPresent(drive / "C/OTHER.EXE", drive / "bin/missing"));
    EXPECT_EQ(fsys::read_symlink(drive / "C/PKZIP.EXE"), drive / "bin/pkzip");
    EXPECT_EQ(drive.read("C/PKUNZIP.EXE"), "my own");
    EXPECT_EQ(fsys::read_symlink(drive / "C/UKAZ.EXE"), drive / "bin/ukaz");
    EXPECT_FALSE(drive.exists("C/OTHER.EXE"));
}

// A link the caller owns by its target is pointed anew; any other is left, and a link already
// right is not touched. The new link replaces the old in one rename: a hidden link of a killed
// run goes first, nothing is left beside it.
TEST_F(HostSetup, ALinkWhoseTargetIsReplaceableIsPointedAnew) {
    drive.write("bin/pkzip", "");
    drive.write("old/pkzip", "");
    drive.write("mine/pkzip", "");
    // Is given the target of the existing link and compares only its directory: old/pkzip
    // qualifies, mine/pkzip does not.
    const auto oldOnes = [&](const fsys::path& target) {
        return target.parent_path() == drive / "old";
    };
    fsys::create_directories(drive / "C");
    fsys::create_symlink(drive / "old/pkzip", drive / "C/OLD.EXE");
    fsys::create_symlink(drive / "mine/pkzip", drive / "C/MINE.EXE");
    fsys::create_symlink(drive / "bin/pkzip", drive / "C/RIGHT.EXE");
    // Occupies the name used for the new link before the rename. Creating a symlink fails on a
    // name that exists, so it has to be cleared first.
    fsys::create_symlink(drive / "nowhere", drive / "C/.OLD.EXE.new");
    EXPECT_TRUE(linkUnlessPresent(drive / "C/OLD.EXE", drive / "bin/pkzip", oldOnes));
    EXPECT_FALSE(linkUnlessPresent(drive / "C/MINE.EXE", drive / "bin/pkzip", oldOnes));
    // The link already points to the right place, so the answer is false: nothing was changed.
    EXPECT_FALSE(linkUnlessPresent(drive / "C/RIGHT.EXE", drive / "bin/pkzip", oldOnes));
    EXPECT_EQ(fsys::read_symlink(drive / "C/OLD.EXE"), drive / "bin/pkzip");
    EXPECT_EQ(fsys::read_symlink(drive / "C/MINE.EXE"), drive / "mine/pkzip");
    EXPECT_EQ(fsys::read_symlink(drive / "C/RIGHT.EXE"), drive / "bin/pkzip");
    std::vector<std::string> names;
    for (const auto& entry : fsys::directory_iterator(drive / "C")) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MINE.EXE", "OLD.EXE", "RIGHT.EXE"}));
}

TEST_F(HostSetup, NewDataDirectoriesAreTheOwnersAlone) {
    drive.makeDir("home");
    makePrivateDirectories(drive / "home/.local/share/morak/drive_c");
    // Checks the first directory that had to be made and the last, since restricting only the
    // innermost would leave its new parents open to others.
    for (const char* dir : {"home/.local", "home/.local/share/morak/drive_c"}) {
        struct stat st {};
        ASSERT_EQ(::stat((drive / dir).c_str(), &st), 0) << dir;
        // The mask drops the file type bits that `st_mode` also carries.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    makePrivateDirectories(drive / "home/.local/share/morak/drive_c");  // there already: fine
    // A regular file in the middle of the path cannot be passed through, so the call must report
    // an error.
    drive.write("file", "");
    EXPECT_EQ(test::outcome([&] { makePrivateDirectories(drive / "file/below"); }),
              "Path not found");
}

TEST(ProgramDirectory, IsWhereTheRunningExecutableLies) {
    const fsys::path dir = programDirectory();
    ASSERT_FALSE(dir.empty());
    // Relies on the test executable being called dos_tests; renaming that target means changing
    // this line too.
    EXPECT_TRUE(fsys::exists(dir / "dos_tests"));
}

}  // namespace
}  // namespace dos
