/*
 * Checks the group table kGroups and the lookup over it, LookupGroup. Parameterized rows pair a
 * display name with the four file names it must give, or with an empty GroupFiles where the name
 * is not in the table. The plain tests hold the table against the installation directory
 * MORAK_INSTALL_DIR: names and order against SKUPINY.CIT, base names against the .IDX files found
 * there. They read that directory when they run, so it has to be present.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/GroupTable.h"
#include "tests/catalog/Printers.h"

namespace catalog {
namespace {

struct LookupCase {
    std::string displayName;
    GroupFiles expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase. The quotes make the blank in "MENU " visible in a failure.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << '"' << c.displayName << '"';
}

class LookupGroupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupGroupTest, GivesTheGroupFiles) {
    EXPECT_EQ(LookupGroup(GetParam().displayName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LookupGroupTest,
    ::testing::Values(
        LookupCase{"MENU", {"MENU.DAT", "MENU.IDX", "MENU.ZIP", "MENU"}},
        LookupCase{"GAMES", {"HRY.DAT", "HRY.IDX", "HRY.ZIP", "HRY"}},
        LookupCase{"GRAPHICS, screen savers, etc.",
                   {"GRAFIKA.DAT", "GRAFIKA.IDX", "GRAFIKA.ZIP", "GRAFIKA"}},
        LookupCase{"LIBRARY", {"ASSEMBL.DAT", "ASSEMBL.IDX", "ASSEMBL.ZIP", "ASSEMBL"}},
        LookupCase{"SECURITY", {"DIALEKTY.DAT", "DIALEKTY.IDX", "DIALEKTY.ZIP", "DIALEKTY"}},
        LookupCase{"DOS and other operating systems", {"DOS.DAT", "DOS.IDX", "DOS.ZIP", "DOS"}},
        LookupCase{"SOUND & MUSIC", {"ZVUK.DAT", "ZVUK.IDX", "ZVUK.ZIP", "ZVUK"}}));

// Near misses: the lookup neither folds case nor trims blanks, and a name without its final full
// stop is a different name. Each must give an empty GroupFiles, not an error.
INSTANTIATE_TEST_SUITE_P(NotInTable, LookupGroupTest,
                         ::testing::Values(LookupCase{"Menu", {}}, LookupCase{"MENU ", {}},
                                           LookupCase{" MENU", {}}, LookupCase{"", {}},
                                           LookupCase{"GRAPHICS, screen savers, etc", {}},
                                           LookupCase{"dos and other operating systems", {}},
                                           LookupCase{"MENU.DAT", {}}));

// The installation's own files are the independent source: its SKUPINY.CIT lists the display
// names, one a CR LF line, and it holds a counter file under each group's base name.
std::vector<std::string> installedGroupNames() {
    std::ifstream in(std::filesystem::path(MORAK_INSTALL_DIR) / "SKUPINY.CIT", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << start;
        // An ASSERT cannot be used in a function that returns a value, so the loop is left by
        // hand. Going on would set start to npos + 2, which wraps round to 1, and the same bytes
        // would be read again without end.
        if (end == std::string::npos) {
            break;
        }
        names.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    return names;
}

TEST(GroupTable, HoldsTheInstallationsGroupNamesInItsOrder) {
    std::vector<std::string> installed = installedGroupNames();
    // Stops the test on a difference in length, since the loop below indexes both lists by the
    // same i.
    ASSERT_EQ(installed.size(), kGroups.size());
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        EXPECT_EQ(kGroups[i].displayName, installed[i]) << "line " << i + 1 << " of SKUPINY.CIT";
    }
}

TEST(GroupTable, EveryBaseNameIsACounterFileOfTheInstallation) {
    std::set<std::string> counterFiles;
    for (const auto& entry : std::filesystem::directory_iterator(MORAK_INSTALL_DIR)) {
        std::string name = entry.path().filename().string();
        bool settings = name == "datform.idx" || name == "casform.idx";
        if (entry.path().extension() == ".IDX" && !settings) {
            counterFiles.insert(name);
        }
    }
    std::set<std::string> baseNames;
    for (const Group& group : kGroups) {
        std::string base(group.baseName);
        baseNames.insert(base + ".IDX");
        EXPECT_EQ(LookupGroup(group.displayName),
                  (GroupFiles{base + ".DAT", base + ".IDX", base + ".ZIP", base}))
            << group.displayName;
    }
    // Comparing whole sets catches both directions: a group without a counter file, and a counter
    // file that belongs to no group.
    EXPECT_EQ(baseNames, counterFiles);
}

TEST(GroupTable, NamesAreDistinctAndBaseNamesAreShortUpperCaseWords) {
    std::set<std::string_view> displayNames;
    std::set<std::string_view> baseNames;
    for (const Group& group : kGroups) {
        displayNames.insert(group.displayName);
        baseNames.insert(group.baseName);
        EXPECT_LE(group.baseName.size(), 8u) << group.baseName;
        EXPECT_EQ(group.baseName.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                  std::string_view::npos)
            << group.baseName;
    }
    // A set drops duplicates, so a repeated name would leave it smaller than the table.
    EXPECT_EQ(displayNames.size(), kGroups.size());
    EXPECT_EQ(baseNames.size(), kGroups.size());
}

}  // namespace
}  // namespace catalog
