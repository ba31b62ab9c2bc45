#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/CatalogueCheck.h"
#include "tests/archivers/StoppedAppend.h"
#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/InProcess.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/Records.h"

// `morak show` and `morak check` read a group's archive as pkunzip reads it: beside an append
// under way the old archive, without waiting; an append that a kill -9 stopped, show settles
// first as every archiver run does, and check only judges (it changes nothing) and says so,
// for --repair to settle.

namespace cli {
namespace {

namespace fs = std::filesystem;
using archivers::testing::HeldArchive;
using archivers::testing::killAppend;
using archivers::testing::Left;
using testing::Found;
using testing::FoundInGames;
using testing::RunHere;
using testing::RunOutput;
using testing::SmallCatalogue;

// GAMES of the small catalogue with one more entry, large enough for pkzip to append to its
// archive, and NEW.C that pkzip adds to it without an entry.
class AppendedArchiveTest : public ::testing::Test {
protected:
    AppendedArchiveTest() {
        using archivers::testing::Member;
        catalogue.write("HRY.DAT",
                        catalogue.read("HRY.DAT") + support::Record852("Big", "B", "BIG.C"));
        catalogue.write("HRY.IDX", " 4 \r\n");
        archivers::testing::writeArchive(
            archive(),
            {Member("GUESS.C", SmallCatalogue::guess), Member("HANOI.PAS", SmallCatalogue::hanoi),
             Member("BIG.C", archivers::testing::noise(20000), true)});
        old = catalogue.read("HRY.ZIP");
        // Incompressible, so that what the kill leaves reaches far past the old end record:
        // an archive read as it lies is then none.
        archivers::testing::writeFile(input(), "int added;\n" + archivers::testing::noise(300000));
    }

    [[nodiscard]] fs::path input() const { return catalogue.sandbox.d() / "NEW.C"; }
    [[nodiscard]] fs::path archive() const { return catalogue.path("HRY.ZIP"); }
    [[nodiscard]] fs::path intent() const { return catalogue.path(".HRY.ZIP.intent"); }
    void kill(Left left) const { killAppend(catalogue.sandbox, archive(), input(), left); }

    SmallCatalogue catalogue;
    std::string old;  // the archive before the append
};

TEST_F(AppendedArchiveTest, ShowReadsTheOldArchiveBesideAnAppendUnderWay) {
    kill(Left::mostOfTheMember);
    const std::string left = catalogue.read("HRY.ZIP");
    const HeldArchive underWay(archive());
    const RunOutput guess = RunHere(catalogue, {"show", "GAMES", "GUESS.C"});
    EXPECT_EQ(guess.status, 0) << guess.err;
    EXPECT_EQ(guess.out, SmallCatalogue::guess);
    const RunOutput added = RunHere(catalogue, {"show", "GAMES", "NEW.C"});
    EXPECT_EQ(added.status, 2);
    EXPECT_EQ(added.err, "morak show: GAMES holds no file NEW.C\n");
    EXPECT_TRUE(catalogue.read("HRY.ZIP") == left) << "the append's own";
    EXPECT_TRUE(fs::exists(intent()));
}

TEST_F(AppendedArchiveTest, ShowSettlesAStoppedAppendFirst) {
    kill(Left::mostOfTheMember);
    const RunOutput guess = RunHere(catalogue, {"show", "GAMES", "GUESS.C"});
    EXPECT_EQ(guess.status, 0) << guess.err;
    EXPECT_EQ(guess.out, SmallCatalogue::guess);
    EXPECT_TRUE(catalogue.read("HRY.ZIP") == old) << "cut back";
    EXPECT_FALSE(fs::exists(intent()));

    kill(Left::wholeAppend);
    const RunOutput added = RunHere(catalogue, {"show", "GAMES", "NEW.C"});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_TRUE(added.out == archivers::testing::readFile(input())) << "kept";
    EXPECT_FALSE(fs::exists(intent()));
}

TEST_F(AppendedArchiveTest, CheckFindsNoDamageBesideAnAppendUnderWay) {
    kill(Left::mostOfTheMember);
    const std::string left = catalogue.read("HRY.ZIP");
    const HeldArchive underWay(archive());
    EXPECT_EQ(FoundInGames(catalogue), std::vector<Found>{}) << "the append's intent is in use";
    EXPECT_TRUE(catalogue.read("HRY.ZIP") == left);
    EXPECT_TRUE(fs::exists(intent()));
}

// Check reads the archive as settling it would leave it and says the intent is left; --repair
// settles it by the archivers' own code.
TEST_F(AppendedArchiveTest, CheckLeavesAStoppedAppendToRepair) {
    using K = store::ProblemKind;
    struct Case {
        Left left;
        std::vector<Found> found;
        std::string says;  // in the intent's problem
        std::string mended;
        std::vector<Found> afterRepair;
    };
    const Case cases[] = {
        {Left::mostOfTheMember,
         {{K::appendInterrupted, ".HRY.ZIP.intent"}},
         "cuts away what the append wrote",
         "an append cut short: HRY.ZIP is cut back to the " + std::to_string(old.size()) +
             " bytes it had before it",
         {}},
        {Left::wholeAppend,
         {{K::memberWithoutRecord, "NEW.C"}, {K::appendInterrupted, ".HRY.ZIP.intent"}},
         "keeps it",
         "an append stopped once it had written all: HRY.ZIP keeps it",
         {{K::memberWithoutRecord, "NEW.C"}}},
    };
    for (const Case& c : cases) {
        catalogue.write("HRY.ZIP", old);
        kill(c.left);
        const std::string left = catalogue.read("HRY.ZIP");
        EXPECT_EQ(FoundInGames(catalogue), c.found);
        const std::vector<store::Problem> said =
            store::CheckGroup(catalogue.fileSystem(), catalog::kGroups[12]);
        EXPECT_NE(said.back().finding.find(c.says), std::string::npos) << said.back().finding;
        EXPECT_TRUE(catalogue.read("HRY.ZIP") == left) << "check changes nothing";
        EXPECT_TRUE(fs::exists(intent()));

        const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"});
        EXPECT_NE(repair.out.find("GAMES\t.HRY.ZIP.intent\tmended: " + c.mended + "\n"),
                  std::string::npos)
            << repair.out;
        EXPECT_EQ(repair.err, "");
        EXPECT_EQ(repair.status, c.afterRepair.empty() ? 0 : 1);
        EXPECT_EQ(FoundInGames(catalogue), c.afterRepair);
        // Kept, the new archive stays without the copy of the old directory that followed it.
        const std::string settled = catalogue.read("HRY.ZIP");
        EXPECT_TRUE(c.left == Left::wholeAppend
                        ? settled.size() < left.size() && left.starts_with(settled)
                        : settled == old);
        EXPECT_FALSE(fs::exists(intent()));
    }
}

// An append stopped once its note was written, before it changed the archive: settling it
// cuts nothing, and --repair says so, with the archive's length as it stays.
TEST_F(AppendedArchiveTest, RepairSaysNothingWasCutWhereNothingWas) {
    kill(Left::mostOfTheMember);
    catalogue.write("HRY.ZIP", old);
    const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"});
    EXPECT_EQ(repair.out,
              "GAMES\t.HRY.ZIP.intent\tmended: an append cut short before it wrote "
              "anything to HRY.ZIP: nothing to cut away, the archive as it was, " +
                  std::to_string(old.size()) + " bytes\n");
    EXPECT_EQ(repair.status, 0) << repair.err;
    EXPECT_TRUE(catalogue.read("HRY.ZIP") == old);
    EXPECT_FALSE(fs::exists(intent()));
}

// The program itself, as a script runs it: the line check says, and what --repair says.
TEST_F(AppendedArchiveTest, TheProgramSaysAStoppedAppendAndRepairSettlesIt) {
    kill(Left::mostOfTheMember);
    archivers::testing::RunOptions inCatalogue;
    inCatalogue.cwd = catalogue.dir();
    const auto check = catalogue.sandbox.run(MORAK_PATH, {"check", "GAMES"}, inCatalogue);
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_EQ(check.out,
              "GAMES\t.HRY.ZIP.intent\tleft by an interrupted append to HRY.ZIP, which is read as "
              "it was before it: the next archiver run on it, or 'morak check --repair', cuts "
              "away what the append wrote\n");
    const auto repair =
        catalogue.sandbox.run(MORAK_PATH, {"check", "--repair", "GAMES"}, inCatalogue);
    EXPECT_EQ(repair.status, 0) << repair.err;
    EXPECT_EQ(repair.out,
              "GAMES\t.HRY.ZIP.intent\tmended: an append cut short: HRY.ZIP is cut "
              "back to the " +
                  std::to_string(old.size()) + " bytes it had before it\n");
    EXPECT_TRUE(catalogue.read("HRY.ZIP") == old);
}

// An archive cut short (its last end record, its directory, back to a member's start, to
// nothing) is damage: check says so, and --repair changes neither the records nor the archive,
// since the files they list may still be there.
TEST_F(AppendedArchiveTest, ACutArchiveIsDamageThatRepairLeavesAsItIs) {
    archivers::testing::writeFile(catalogue.sandbox.d() / "MORE.C", "int more;\n");
    catalogue.write("HRY.DAT",
                    catalogue.read("HRY.DAT") + support::Record852("More", "M", "MORE.C"));
    catalogue.write("HRY.IDX", " 5 \n");
    ASSERT_EQ(RunHere(catalogue, {"add", "GAMES", input().string()}).status, 0);
    const std::string whole = catalogue.read("HRY.ZIP");
    std::vector<std::pair<std::string, std::size_t>> cuts{
        {"the last 22 bytes", whole.size() - 22},
        {"the directory", archivers::testing::beforeDirectory(whole).size()},
        {"to nothing", 0}};
    for (std::size_t at = whole.find("PK\x03\x04", 1); at != std::string::npos;
         at = whole.find("PK\x03\x04", at + 1)) {
        cuts.emplace_back("to the member at " + std::to_string(at), at);
    }
    const std::string records = catalogue.read("HRY.DAT");
    for (const auto& [what, size] : cuts) {
        catalogue.write("HRY.ZIP", whole.substr(0, size));
        const std::vector<Found> found = FoundInGames(catalogue);
        EXPECT_EQ(found, (std::vector<Found>{{store::ProblemKind::archiveUnreadable, "HRY.ZIP"}}))
            << what;
        const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"});
        EXPECT_EQ(repair.status, 1) << what;
        EXPECT_EQ(repair.out.find("mended"), std::string::npos) << what << ": " << repair.out;
        EXPECT_TRUE(catalogue.read("HRY.DAT") == records) << what;
        EXPECT_TRUE(catalogue.read("HRY.ZIP") == whole.substr(0, size)) << what;
    }
}

// An archive that appends of an earlier MORAK left directories in: check says so, and --repair
// (as the next add or remove would) compacts it.
TEST_F(AppendedArchiveTest, OldDirectoriesAreSaidAndRepairCompactsThem) {
    archivers::testing::appendTheEarlierWay(archive(), "NEW.C", "int added;\n");
    catalogue.write("HRY.DAT", catalogue.read("HRY.DAT") + support::Record852("New", "N", "NEW.C"));
    catalogue.write("HRY.IDX", " 5 \n");
    EXPECT_EQ(FoundInGames(catalogue),
              (std::vector<Found>{{store::ProblemKind::oldDirectories, "HRY.ZIP"}}));
    const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    EXPECT_EQ(repair.out,
              "GAMES\tHRY.ZIP\tmended: the directories that earlier appends left in it are "
              "gone\n");
    EXPECT_EQ(FoundInGames(catalogue), std::vector<Found>{});
    EXPECT_EQ(*archivers::testing::memberData(archive(), "NEW.C"), "int added;\n");
}

}  // namespace
}  // namespace cli
