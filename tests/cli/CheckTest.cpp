#include "cli/CatalogueCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/Records.h"

namespace cli {
namespace {

using archivers::testing::Member;
using support::Record852;
using testing::SmallCatalogue;

const catalog::Group& games() {
    return catalog::kGroups[12];
}

struct Found {
    ProblemKind kind;
    std::string what;
    friend bool operator==(const Found&, const Found&) = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << static_cast<int>(f.kind) << " " << f.what;
}

struct DamageCase {
    std::string name;
    std::function<void(const SmallCatalogue&)> damage;
    std::vector<Found> problems;
};

const std::string goneRecord =
    Record852("@@@@@@", "@@@@@@", "GONE.C", "@@@@@@", "@@@@@@", "@@@@@@");

void addRecord(const SmallCatalogue& c, const std::string& bytes, const std::string& counter) {
    c.write("HRY.DAT", c.read("HRY.DAT") + bytes);
    c.write("HRY.IDX", counter);
}

void writeGames(const SmallCatalogue& c, std::vector<Member> members) {
    archivers::testing::writeArchive(c.path("HRY.ZIP"), members);
}

// Each kind of damage, made by hand, and what the check of GAMES finds: nothing else.
TEST(CheckTest, EachDamageIsFoundAndNothingElse) {
    const std::string guess = SmallCatalogue::guess;
    const std::string hanoi = SmallCatalogue::hanoi;
    using K = ProblemKind;
    const std::vector<DamageCase> cases = {
        {"whole", [](const SmallCatalogue&) {}, {}},
        {"an incomplete record",
         [](const SmallCatalogue& c) { c.write("HRY.DAT", c.read("HRY.DAT") + "GARBAGE"); },
         {{K::partialRecord, "HRY.DAT"}}},
        {"a counter behind",
         [](const SmallCatalogue& c) { c.write("HRY.IDX", " 2 \r\n"); },
         {{K::counterDisagrees, "HRY.IDX"}}},
        {"no counter",
         [](const SmallCatalogue& c) { std::filesystem::remove(c.path("HRY.IDX")); },
         {{K::counterMissing, "HRY.IDX"}}},
        {"an empty counter",
         [](const SmallCatalogue& c) { c.write("HRY.IDX", ""); },
         {{K::counterUnreadable, "HRY.IDX"}}},
        {"an entry without its member",
         [](const SmallCatalogue& c) { addRecord(c, Record852("Lost", "X", "LOST.C"), " 4 \r\n"); },
         {{K::recordWithoutMember, "LOST.C"}}},
        {"a removed entry without its member is whole",
         [](const SmallCatalogue& c) { addRecord(c, goneRecord, " 4 \r\n"); },
         {}},
        {"a member without an entry",
         [&](const SmallCatalogue& c) {
             writeGames(c, {Member("GUESS.C", guess), Member("HANOI.PAS", hanoi),
                            Member("ORPHAN.C", "x")});
         },
         {{K::memberWithoutRecord, "ORPHAN.C"}}},
        {"a member of another letter case is the entry's",
         [&](const SmallCatalogue& c) {
             writeGames(c, {Member("guess.c", guess), Member("Hanoi.Pas", hanoi)});
         },
         {}},
        {"two entries of one name",
         [](const SmallCatalogue& c) {
             addRecord(c, Record852("Again", "Y", "guess.c"), " 4 \r\n");
         },
         {{K::nameListedTwice, "GUESS.C"}}},
        {"a member's data damaged",
         [&](const SmallCatalogue& c) {
             writeGames(c, {Member("GUESS.C", guess, true), Member("HANOI.PAS", hanoi)});
             archivers::testing::flipByte(c.path("HRY.ZIP"),
                                          archivers::testing::offsetOf(c.path("HRY.ZIP"), "rand"));
         },
         {{K::memberDamaged, "GUESS.C"}}},
        {"a member in a method MORAK does not read",
         [](const SmallCatalogue& c) {
             archivers::testing::setMethod(c.path("HRY.ZIP"), "HANOI.PAS", 14);
         },
         {{K::memberUnreadable, "HANOI.PAS"}}},
        {"an archive that is none",
         [](const SmallCatalogue& c) { c.write("HRY.ZIP", "PK but not quite"); },
         {{K::archiveUnreadable, "HRY.ZIP"}}},
        {"no archive at all",
         [](const SmallCatalogue& c) { std::filesystem::remove(c.path("HRY.ZIP")); },
         {{K::recordWithoutMember, "GUESS.C"}, {K::recordWithoutMember, "HANOI.PAS"}}},
        {"a record file that is a directory",
         [](const SmallCatalogue& c) {
             std::filesystem::remove(c.path("HRY.DAT"));
             std::filesystem::create_directory(c.path("HRY.DAT"));
         },
         {{K::recordFileUnreadable, "HRY.DAT"}}},
        {"an interrupted operation",
         [](const SmallCatalogue& c) { c.write(".HRY.intent", "add GUESS.C\n"); },
         {{K::operationInterrupted, ".HRY.intent"}}},
        {"an interrupted append",
         [](const SmallCatalogue& c) { c.write(".HRY.ZIP.intent", "x"); },
         {{K::appendInterrupted, ".HRY.ZIP.intent"}}},
    };
    for (const DamageCase& c : cases) {
        const SmallCatalogue catalogue;
        c.damage(catalogue);
        std::vector<Found> found;
        for (const Problem& p : CheckGroup(catalogue.fileSystem(), games())) {
            EXPECT_EQ(p.group, &games()) << c.name;
            found.push_back(Found{p.kind, p.what});
        }
        EXPECT_EQ(found, c.problems) << c.name;
    }
}

TEST(CheckTest, ProblemsSayWhatIsWrong) {
    const SmallCatalogue catalogue;
    catalogue.write("HRY.IDX", " 7 \r\n");
    addRecord(catalogue, Record852("Again", "Y", "guess.c") + Record852("Thrice", "Z", "Guess.C"),
              " 9 \r\n");
    std::vector<std::string> texts;
    for (const Problem& p : CheckGroup(catalogue.fileSystem(), games())) {
        texts.push_back(p.what + ": " + p.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "HRY.IDX: holds 9, but HRY.DAT holds 5 records",
                         "GUESS.C: records 1, 4 and 5 are all listed under this name",
                     }));
}

TEST(CheckTest, ListFilesLeftBehind) {
    const SmallCatalogue catalogue;
    EXPECT_TRUE(CheckCatalogueFiles(catalogue.fileSystem()).empty());
    catalogue.write("list.lst", "");
    const std::vector<Problem> problems = CheckCatalogueFiles(catalogue.fileSystem());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ProblemKind::listFileLeft);
    EXPECT_EQ(problems[0].what, "LIST.LST");
    EXPECT_EQ(problems[0].group, nullptr);
}

}  // namespace
}  // namespace cli
