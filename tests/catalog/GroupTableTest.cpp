#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "catalog/GroupTable.h"
#include "tests/catalog/Printers.h"

namespace catalog {
namespace {

struct LookupCase {
    std::string displayName;
    GroupFiles expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << '"' << c.displayName << '"';
}

class LookupGroupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupGroupTest, GivesTheGroupFiles) {
    EXPECT_EQ(LookupGroup(GetParam().displayName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LookupGroupTest,
    ::testing::Values(LookupCase{"MENU", {"MENU.DAT", "MENU.IDX", "MENU"}},
                      LookupCase{"GAMES", {"HRY.DAT", "HRY.IDX", "HRY"}},
                      LookupCase{"GRAPHICS, screen savers, etc.",
                                 {"GRAFIKA.DAT", "GRAFIKA.IDX", "GRAFIKA"}},
                      LookupCase{"LIBRARY", {"ASSEMBL.DAT", "ASSEMBL.IDX", "ASSEMBL"}},
                      LookupCase{"SECURITY", {"DIALEKTY.DAT", "DIALEKTY.IDX", "DIALEKTY"}},
                      LookupCase{"DOS and other operating systems", {"DOS.DAT", "DOS.IDX", "DOS"}},
                      LookupCase{"SOUND & MUSIC", {"ZVUK.DAT", "ZVUK.IDX", "ZVUK"}}));

INSTANTIATE_TEST_SUITE_P(NotInTable, LookupGroupTest,
                         ::testing::Values(LookupCase{"Menu", {}}, LookupCase{"MENU ", {}},
                                           LookupCase{" MENU", {}}, LookupCase{"", {}},
                                           LookupCase{"GRAPHICS, screen savers, etc", {}},
                                           LookupCase{"dos and other operating systems", {}},
                                           LookupCase{"MENU.DAT", {}}));

// The rows as the catalogues on disk know them, written out once more so that a slip in the
// table shows here.
constexpr std::pair<std::string_view, std::string_view> kStoredRows[] = {
    {"MATHS ALGORITHMS", "ALGOR"},
    {"ANSI", "ANSI"},
    {"LIBRARY", "ASSEMBL"},
    {"DATABASE", "DATABAZE"},
    {"DATE & TIME", "DATUM"},
    {"DEMONSTRATIONS", "DEMO"},
    {"SECURITY", "DIALEKTY"},
    {"COMPUTER HARDWARE", "HARDWARE"},
    {"DISK & DISKETTE", "DISK"},
    {"DOS and other operating systems", "DOS"},
    {"EDITORS & WORD PROCESSORS", "WORD"},
    {"GRAPHICS, screen savers, etc.", "GRAFIKA"},
    {"GAMES", "HRY"},
    {"INTERRUPT routines, functions", "INTERR"},
    {"KEYBOARD", "KLAVES"},
    {"MENU", "MENU"},
    {"MODEM & COMMUNICATIONS", "MODEM"},
    {"MONITOR & VIDEO", "VIDEO"},
    {"MOUSE", "MYS"},
    {"BUSINESS", "OBCHOD"},
    {"MISCELLANEOUS", "OSTATNI"},
    {"MEMORY", "PAMET"},
    {"PROGRAMMING", "PROGRAM"},
    {"NETWORK", "SIT"},
    {"FILE & DIRECTORY", "SOUBOR"},
    {"TEXT", "TEXT"},
    {"PRINTING", "TISK"},
    {"VIRUS", "VIRUS"},
    {"EDUCATION", "VZDELAV"},
    {"SOUND & MUSIC", "ZVUK"},
};

TEST(GroupTable, HoldsTheThirtyStoredRowsInOrder) {
    ASSERT_EQ(kGroups.size(), std::size(kStoredRows));
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        const auto [displayName, baseName] = kStoredRows[i];
        EXPECT_EQ(kGroups[i].displayName, displayName) << "row " << i + 1;
        EXPECT_EQ(kGroups[i].baseName, baseName) << "row " << i + 1;
        const std::string base(baseName);
        EXPECT_EQ(LookupGroup(displayName), (GroupFiles{base + ".DAT", base + ".IDX", base}))
            << displayName;
    }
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
    EXPECT_EQ(displayNames.size(), kGroups.size());
    EXPECT_EQ(baseNames.size(), kGroups.size());
}

}  // namespace
}  // namespace catalog
