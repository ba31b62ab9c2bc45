/*
 * Runs ChooseStartPlace on a throwaway directory tree and checks the chosen host directory, the
 * notice, the drives and what is then on disk. Each test first lays out files under driveC() or
 * work(), because the choice depends on what is there when start() is called. drives() answers
 * variable lookups from a map that points XDG_DATA_HOME into the tree, so the settings of the
 * account running the tests stay out of the lookup. start() adds the working directory and the
 * pair of source and helper directories.
 */
#include "shell/Installation.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell {
namespace {

namespace fsys = std::filesystem;

// Binary mode keeps the line ends as they are on disk. A file that can't be opened gives an empty
// string, the same as an empty file, so a test that cares about existence checks it separately.
std::string contents(const fsys::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary home: the per-user data directory, a working directory, and archivers to link.
class FirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fsys::temp_directory_path() / "morak-first-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so it needs a writable string, and top_
        // takes the finished name only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        top_ = pattern;
        fsys::create_directories(top_ / "work");
        fsys::create_directories(top_ / "bin");
        // Empty files are enough, since the tests compare only where the links lead. The data
        // directory is left out, so a test begins with no installation.
        for (const char* program : {"pkzip", "pkunzip", "ukaz"}) {
            std::ofstream(top_ / "bin" / program) << "";
        }
    }
    void TearDown() override { fsys::remove_all(top_); }

    [[nodiscard]] dos::DriveMap drives(std::map<std::string, std::string> vars = {}) const {
        // emplace keeps a value the caller has already given for this name.
        vars.emplace("XDG_DATA_HOME", (top_ / "data").string());
        return dos::DriveMap::fromLookup(
            [&](const std::string& name) -> std::optional<std::string> {
                auto it = vars.find(name);
                return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
            });
    }
    // Takes the map by value, so that one const map can serve several starts.
    [[nodiscard]] StartPlace start(dos::DriveMap map) const {
        return ChooseStartPlace(std::move(map), work(), {MORAK_INSTALL_DIR, top_ / "bin"});
    }
    [[nodiscard]] fsys::path work() const { return top_ / "work"; }
    [[nodiscard]] fsys::path driveC() const { return top_ / "data/morak/drive_c"; }

    fsys::path top_;
};

TEST_F(FirstStart, WithoutMappingOrCatalogueTheInstallationIsMadeAndUsed) {
    const StartPlace place = start(drives());
    EXPECT_EQ(place.hostCwd, driveC() / "MORAK");
    EXPECT_EQ(place.notice, "morak: made a new installation in " + (driveC() / "MORAK").string() +
                                " (C:\\MORAK)");
    EXPECT_TRUE(place.drives.isDefault());
    // Every file of a fresh installation, byte for byte, and nothing else: no sample entries.
    std::vector<std::string> expected, made;
    for (const auto& entry : fsys::directory_iterator(MORAK_INSTALL_DIR)) {
        if (entry.is_regular_file()) {
            expected.push_back(entry.path().filename());
            EXPECT_EQ(contents(driveC() / "MORAK" / entry.path().filename()),
                      contents(entry.path()))
                << entry.path().filename();
        }
    }
    // Subdirectories are listed here too, unlike in the loop above, so an extra directory fails
    // the comparison as much as an extra file does.
    for (const auto& entry : fsys::directory_iterator(driveC() / "MORAK")) {
        made.push_back(entry.path().filename());
    }
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(expected.begin(), expected.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, expected);
    for (const auto& [link, program] :
         {std::pair{"PKZIP.EXE", "pkzip"}, {"PKUNZIP.EXE", "pkunzip"}, {"UKAZ.EXE", "ukaz"}}) {
        // read_symlink returns the stored target without following it, so the link itself must
        // name the helper in bin.
        EXPECT_EQ(fsys::read_symlink(driveC() / link), top_ / "bin" / program) << link;
    }
}

TEST_F(FirstStart, AnExistingInstallationIsUsedAsItIsAndGetsItsMissingLinks) {
    // The lower-case name must be found as the installation, and hostCwd must keep that spelling.
    fsys::create_directories(driveC() / "morak");
    std::ofstream(driveC() / "morak" / "SKUPINY.CIT") << "MINE\r\n";
    std::ofstream(driveC() / "PKZIP.EXE") << "my own";
    const StartPlace place = start(drives());
    EXPECT_EQ(place.hostCwd, driveC() / "morak");
    EXPECT_EQ(place.notice, "");
    EXPECT_EQ(contents(driveC() / "morak" / "SKUPINY.CIT"), "MINE\r\n");
    // On a case-sensitive file system this shows that no second, upper-case directory was filled
    // beside the existing one.
    EXPECT_FALSE(fsys::exists(driveC() / "MORAK" / "HRY.IDX"));
    EXPECT_EQ(contents(driveC() / "PKZIP.EXE"), "my own");
    // Only the links whose names are free are made: UKAZ.EXE appears, while the regular file
    // PKZIP.EXE above keeps its bytes.
    EXPECT_EQ(fsys::read_symlink(driveC() / "UKAZ.EXE"), top_ / "bin/ukaz");
}

// At every start of the installation the links lead to the running program's helpers: one
// MORAK made for another installation (its libexec/morak helper there or gone) is pointed here,
// a dead one is made anew; the user's own file or link stays.
TEST_F(FirstStart, TheLinksLeadToTheRunningProgramsHelpers) {
    struct Case {
        const char* what;
        const char* link;
        const char* program;  // the helper it leads to when pointed here
        fsys::path target;    // what the link led to before; none: a file of the user's
        // False means that the file or link must come through the start unchanged.
        bool pointedHere;
    };
    // Only two of the link targets below are created, opt/x/libexec/morak/pkzip and tools/ukaz.
    // The old/ target and tools/gone never exist, so those links are dead before the start.
    fsys::create_directories(top_ / "opt/x/libexec/morak");
    std::ofstream(top_ / "opt/x/libexec/morak/pkzip") << "";
    fsys::create_directories(top_ / "tools");
    std::ofstream(top_ / "tools/ukaz") << "";
    // The last row shows that a live link into libexec/morak is not enough: its target is named
    // pkzip while PKUNZIP.EXE needs pkunzip, so it stays.
    const Case cases[] = {
        {"another installation's helper", "PKZIP.EXE", "pkzip", top_ / "opt/x/libexec/morak/pkzip",
         true},
        {"a helper gone with an upgrade", "PKUNZIP.EXE", "pkunzip",
         top_ / "old/libexec/morak/pkunzip", true},
        {"the user's own link", "UKAZ.EXE", "ukaz", top_ / "tools/ukaz", false},
        {"the user's own file", "PKZIP.EXE", "pkzip", {}, false},
        {"a link of the user's that leads nowhere", "UKAZ.EXE", "ukaz", top_ / "tools/gone", true},
        {"another helper's name", "PKUNZIP.EXE", "pkunzip", top_ / "opt/x/libexec/morak/pkzip",
         false},
    };
    fsys::create_directories(driveC() / "MORAK");
    // The catalogue makes this an existing installation, so each start below only deals with the
    // links.
    std::ofstream(driveC() / "MORAK" / "SKUPINY.CIT") << "MINE\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fsys::path link = driveC() / c.link;
        // Rows reuse link names, so the entry of an earlier row or start goes first. Otherwise
        // create_symlink would throw, and the stream below would write through a link into its
        // target, as row four would into bin/pkzip.
        fsys::remove(link);
        if (c.target.empty()) {
            std::ofstream(link) << "my own";
        } else {
            fsys::create_symlink(c.target, link);
        }
        (void)start(drives());
        if (c.pointedHere) {
            EXPECT_EQ(fsys::read_symlink(link), top_ / "bin" / c.program);
        } else if (c.target.empty()) {
            EXPECT_EQ(contents(link), "my own");
        } else {
            EXPECT_EQ(fsys::read_symlink(link), c.target);
        }
    }
    // Pointing a link elsewhere must leave no dot-named entry behind in the root of the drive.
    for (const auto& entry : fsys::directory_iterator(driveC())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST_F(FirstStart, ACatalogueInTheWorkingDirectoryOrAMappingIsUsedAsToday) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> vars;
        std::vector<std::string> options;
        bool catalogueHere;
    };
    const Case cases[] = {
        {"a catalogue here", {}, {}, true},
        {"MORAK_DRIVE_C", {{"MORAK_DRIVE_C", "/elsewhere"}}, {}, false},
        {"--drive", {}, {"D=/elsewhere"}, false},
    };
    for (const Case& c : cases) {
        // Clears the catalogue of an earlier row, which would otherwise decide the later rows in
        // place of their mapping.
        fsys::remove(work() / "skupiny.cit");
        if (c.catalogueHere) {
            std::ofstream(work() / "skupiny.cit") << "HERE\r\n";
        }
        dos::DriveMap map = drives(c.vars);
        for (const std::string& option : c.options) {
            ASSERT_TRUE(map.parseOption(option));
        }
        const StartPlace place = start(map);
        EXPECT_EQ(place.hostCwd, work()) << c.what;
        EXPECT_EQ(place.notice, "") << c.what;
        // SetUp does not create the data directory, so its absence proves that the start wrote
        // nothing there.
        EXPECT_FALSE(fsys::exists(top_ / "data")) << c.what << ": nothing is installed";
    }
}

// In the per-user installation H: is the home directory; a catalogue in the working directory
// or a mapping gets the drives it had.
TEST_F(FirstStart, TheInstallationHasTheHomeAsDriveH) {
    const dos::DriveMap withHome = drives({{"HOME", (top_ / "home").string()}});
    // The first start makes the installation and the next one finds it; both have to leave the
    // drives counted as default although H: was added.
    EXPECT_EQ(start(withHome).drives.root('H'), top_ / "home");
    EXPECT_TRUE(start(withHome).drives.isDefault());
    // From here the working directory wins over the installation already made, and H: has no root
    // even though HOME is set.
    std::ofstream(work() / "SKUPINY.CIT") << "HERE\r\n";
    EXPECT_FALSE(start(withHome).drives.root('H'));
}

TEST_F(FirstStart, MissingInstallationFilesAreSaidAndLeaveNoHalfInstallation) {
    // The source directory share/morak is never created, so the copy has nothing to read. The
    // message must name both the drive directory and the missing source.
    try {
        (void)ChooseStartPlace(drives(), work(), {top_ / "share/morak", top_ / "bin"});
        ADD_FAILURE() << "no failure";
    } catch (const InstallationError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot make the installation in " + driveC().string() +
                                             ": the files of a new installation are missing from " +
                                             (top_ / "share/morak").string());
    }
    EXPECT_FALSE(fsys::exists(driveC() / "MORAK"));
}

}  // namespace
}  // namespace shell
