/*
 * Checks how DriveMap assigns host directories to drive letters, from environment variables, from
 * "D=/dir" options and through set, and how it writes the result out as variables for a child.
 * Variables come from a std::map handed in through a lookup function, so the tests neither depend
 * on the real environment nor change it. The rule behind most cases is that C and Z are supplied
 * by default only until the user maps a drive.
 */
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "dos/FileSystem.h"

namespace dos {
namespace {

using Vars = std::map<std::string, std::string>;

// An absent name gives nullopt, which keeps it distinct from a variable that is set but empty.
[[nodiscard]] DriveMap mapOf(const Vars& vars) {
    return DriveMap::fromLookup([&](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) {
            return std::nullopt;
        }
        return it->second;
    });
}

TEST(DriveMap, DriveVariablesMapAnyLetter) {
    // An empty value, as for E, maps nothing. A trailing slash is dropped, so "/data/out/" becomes
    // "/data/out", but the root "/" stays. HOME is set and still adds no C, because other drives
    // are mapped.
    DriveMap map = mapOf({{"MORAK_DRIVE_A", "/floppy"},
                          {"MORAK_DRIVE_D", "/data/out/"},
                          {"MORAK_DRIVE_Z", "/"},
                          {"MORAK_DRIVE_E", ""},
                          {"HOME", "/home/u"}});
    EXPECT_EQ(map.letters(), (std::vector<char>{'A', 'D', 'Z'}));
    // Letters are accepted in lower case too.
    EXPECT_EQ(map.root('a'), std::filesystem::path("/floppy"));
    EXPECT_EQ(map.root('D'), std::filesystem::path("/data/out"));
    EXPECT_EQ(map.root('Z'), std::filesystem::path("/"));
    EXPECT_FALSE(map.root('C'));
    EXPECT_FALSE(map.root('E'));
}

struct DefaultCase {
    Vars vars;
    const char* driveC;
};

TEST(DriveMap, WithoutMappingCIsThePerUserDirectoryAndZTheRoot) {
    // XDG_DATA_HOME takes precedence over HOME when it is an absolute path; a relative one is
    // ignored and the directory under HOME is used.
    const DefaultCase cases[] = {
        {{{"HOME", "/home/u"}}, "/home/u/.local/share/morak/drive_c"},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg"}}, "/xdg/morak/drive_c"},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "relative"}},
         "/home/u/.local/share/morak/drive_c"},
    };
    for (const DefaultCase& c : cases) {
        DriveMap map = mapOf(c.vars);
        EXPECT_EQ(map.letters(), (std::vector<char>{'C', 'Z'}));
        EXPECT_EQ(map.root('C'), std::filesystem::path(c.driveC));
        EXPECT_EQ(map.root('Z'), std::filesystem::path("/"));
        EXPECT_TRUE(map.isDefault());
    }
}

// H: for the home directory the defaults found, added by the per-user installation; a mapping
// of the user's knows no home, and a home that is no absolute path is none.
TEST(DriveMap, TheHomeDriveIsTheDefaultsHome) {
    DriveMap map = mapOf({{"HOME", "/home/u/"}});
    map.addHomeDrive();
    EXPECT_EQ(map.letters(), (std::vector<char>{'C', 'H', 'Z'}));
    EXPECT_EQ(map.root('H'), std::filesystem::path("/home/u"));
    // The added H does not count as a mapping of the user's, so the map is still the default one.
    EXPECT_TRUE(map.isDefault());
    DriveMap mapped = mapOf({{"MORAK_DRIVE_D", "/d"}, {"HOME", "/home/u"}});
    mapped.addHomeDrive();
    EXPECT_EQ(mapped.letters(), (std::vector<char>{'D'}));
    DriveMap relative = mapOf({{"HOME", "home/u"}});
    relative.addHomeDrive();
    EXPECT_FALSE(relative.root('H'));
}

TEST(DriveMap, OneMappedDriveTurnsTheDefaultsOff) {
    DriveMap map = mapOf({{"MORAK_DRIVE_D", "/d"}, {"HOME", "/home/u"}});
    EXPECT_EQ(map.letters(), (std::vector<char>{'D'}));
    EXPECT_FALSE(map.isDefault());
    // Starts from the defaults, so the option has to end that state on a map already built.
    DriveMap options = mapOf({{"HOME", "/home/u"}});
    ASSERT_TRUE(options.parseOption("D=/d"));
    EXPECT_FALSE(options.isDefault()) << "a --drive option is a mapping too";
}

struct OptionCase {
    const char* value;
    bool accepted;
    // The letter and the root are read only for accepted options; rejected ones leave them 0 and
    // null.
    char letter;
    const char* root;
};

TEST(DriveMap, DriveOption) {
    const OptionCase cases[] = {
        {"C=/some/dir", true, 'C', "/some/dir"},
        {"d=/x/", true, 'D', "/x"},
        {"Z=/", true, 'Z', "/"},
        {"C=", false, 0, nullptr},
        {"C/some", false, 0, nullptr},
        {"1=/x", false, 0, nullptr},
        {"CC=/x", false, 0, nullptr},
        {"", false, 0, nullptr},
    };
    for (const OptionCase& c : cases) {
        // A new map for each case, so that empty() proves a rejected option left nothing behind.
        DriveMap map;
        EXPECT_EQ(map.parseOption(c.value), c.accepted) << c.value;
        if (c.accepted) {
            EXPECT_EQ(map.root(c.letter), std::filesystem::path(c.root)) << c.value;
        } else {
            EXPECT_TRUE(map.empty()) << c.value;
        }
    }
}

TEST(DriveMap, RelativeDirectoryIsTakenFromTheWorkingDirectory) {
    DriveMap map;
    // Besides being made absolute, the path is tidied: "out/a/../b" loses "a/.." and becomes
    // "out/b" below the working directory.
    ASSERT_TRUE(map.parseOption("E=out/a/../b"));
    EXPECT_EQ(map.root('E'), std::filesystem::current_path() / "out" / "b");
}

TEST(DriveMap, EnvironmentForAChild) {
    DriveMap map;
    // Set in reverse order on purpose for the check: the variables must come out sorted by letter,
    // C before Z.
    map.set('Z', "/");
    map.set('C', "/c/dir");
    EXPECT_EQ(map.environment(),
              (std::vector<std::string>{"MORAK_DRIVE_C=/c/dir", "MORAK_DRIVE_Z=/"}));
    // The round trip: a map built from these variables writes the same list again, so a child that
    // reads them gets the same drives.
    EXPECT_EQ(mapOf({{"MORAK_DRIVE_C", "/c/dir"}, {"MORAK_DRIVE_Z", "/"}}).environment(),
              map.environment());
}

}  // namespace
}  // namespace dos
