#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupLock.h"
#include "store/Intent.h"
#include "store/Mending.h"
#include "store/Recovery.h"
#include "tests/archivers/CraftedArchives.h"
#include "tests/catalog/TempDrive.h"

// The recovery learns whether a member is there as a listing by ukaz would: from the central
// directory and the headers beside it. A local header far from the directory that names another
// file fails that member's extraction, not the finding that an add was whole.

namespace store {
namespace {

using archivers::testing::craft;
using archivers::testing::CraftedArchive;
using archivers::testing::CraftedMember;
using catalog::CatalogueRecord;
using catalog::GroupLock;
using catalog::LookupGroup;

class RecoveryListingTest : public catalog::testing::TempDrive {};

TEST_F(RecoveryListingTest, AnAddIsFoundWholeByTheListingOfTheArchive) {
    const auto member = [](const char* name, std::string data, bool deflated) {
        CraftedMember m;
        m.name = name;
        m.data = std::move(data);
        m.deflated = deflated;
        return m;
    };
    std::string padding;
    for (int i = 0; padding.size() < 9000; ++i) {
        padding += std::to_string(i * 7919 % 10007) + ',';
    }
    CraftedArchive archive;
    archive.members = {member("A.C", "int a;\n", false), member("PAD.BIN", padding, false),
                       member("B.TXT", "bee\n", true)};
    archive.members[0].localName = "X.TXT";
    writeFile("HRY.ZIP", craft(archive));
    const CatalogueRecord record{"Bee", "Author", "B.TXT", "1997", "Text", "MORAK"};
    writeFile("HRY.DAT", record.toBytes());
    writeFile("HRY.IDX", " 1 \r\n");
    const catalog::GroupFiles games = LookupGroup("GAMES");
    {
        const GroupLock lock(fs(), games);
        WriteIntent(fs(), games, Intent{IntentKind::add, 1, record}, lock);
    }
    const std::vector<Mended> done = RecoverGroup(fs(), games);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].done,
              "an add of B.TXT cut short, once B.TXT was in HRY.ZIP: complete, the entry stays");
    EXPECT_EQ(readFile("HRY.DAT"), record.toBytes());
    EXPECT_FALSE(ReadIntent(fs(), games));
}

}  // namespace
}  // namespace store
