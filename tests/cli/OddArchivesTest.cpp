/*
 * Writes crafted archives over the catalogue's HRY.ZIP, runs the program on them as a child
 * process and compares exit status, output and error text. One test takes a table of odd archives
 * through show, find and check, and branches on whether each kind is meant to be readable. The
 * other two craft their own archive, one with a local header that disagrees with the directory,
 * one with a known time and mode to extract. Each test must write its archive before the first
 * run, since the commands find it through the working directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "catalog/Helpers.h"
#include "tests/archivers/CraftedArchives.h"
#include "tests/cli/SmallCatalogue.h"

// MORAK's own readers of an archive (show, the search, the check, and the listing the duplicate
// check reads) against the archives other archivers read though they are odd, and those they
// refuse: as the archivers do (see the archivers' table), the oddity said on standard error
// apart from what a script reads, the refusal naming the fault before any data is read.

namespace cli {
namespace {

using archivers::testing::OddKind;
using archivers::testing::RunOptions;
using archivers::testing::ToolRun;
using testing::SmallCatalogue;

[[nodiscard]] bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class OddArchivesTest : public ::testing::Test {
protected:
    [[nodiscard]] ToolRun morak(const std::vector<std::string>& args,
                                std::vector<std::string> environment = {}) const {
        RunOptions options;
        options.cwd = catalogue.dir();
        options.environment = std::move(environment);
        return catalogue.sandbox.run(MORAK_PATH, args, options);
    }

    // GoogleTest builds a new fixture for each test, so an archive written by one test is not seen
    // by the next.
    SmallCatalogue catalogue;
};

TEST_F(OddArchivesTest, EveryReaderReadsWhatUnzipReadsAndRefusesTheRest) {
    // The member names and contents are the catalogue's own, so a readable oddity leaves check
    // with no problem to list: status 0 and empty output.
    const auto kinds = archivers::testing::oddKinds(
        {{"GUESS.C", SmallCatalogue::guess}, {"HANOI.PAS", SmallCatalogue::hanoi}});
    for (const OddKind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        catalogue.write("HRY.ZIP", archivers::testing::craft(kind.archive));
        const ToolRun shown = morak({"show", "GAMES", "HANOI.PAS"});
        const ToolRun found = morak({"find", "quokka", "--contents", "--group", "GAMES"});
        const ToolRun checked = morak({"check", "GAMES"});
        if (kind.read) {
            EXPECT_EQ(shown.status, 0);
            EXPECT_EQ(shown.out, SmallCatalogue::hanoi);
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a prefix test.
            EXPECT_EQ(shown.err.rfind("morak show: HRY.ZIP: ", 0), 0u) << shown.err;
            EXPECT_TRUE(contains(shown.err, kind.said)) << shown.err;
            EXPECT_EQ(found.status, 0);
            EXPECT_EQ(found.out, "GAMES\tHANOI.PAS\tTowers of Hanoi\t2:{ quokka }\n");
            EXPECT_TRUE(contains(found.err, "morak find: GAMES: HRY.ZIP: " + kind.said))
                << found.err;
            EXPECT_EQ(checked.status, 0) << checked.out;
            EXPECT_EQ(checked.out, "");
            EXPECT_TRUE(contains(checked.err, "morak check: GAMES: HRY.ZIP: " + kind.said))
                << checked.err;
            // The listing the duplicate check reads holds the names and nothing else.
            const catalog::Helpers helpers{catalogue.installed.helpers().path()};
            // The vectors are compared whole, so the order of the names counts as well.
            EXPECT_EQ(catalog::ListArchive(catalogue.fileSystem(), helpers, "HRY"),
                      (std::vector<std::string>{"GUESS.C", "HANOI.PAS"}));
        } else {
            // The same reason ends up in three places: show puts it straight after its own name,
            // find adds the group and archive before it, and check prints it on standard output as
            // a finding, with nothing expected here of its standard error.
            const std::string reason = kind.said + ": Disk-media error";
            EXPECT_EQ(shown.status, 1);
            EXPECT_EQ(shown.out, "");
            EXPECT_EQ(shown.err, "morak show: " + reason + "\n");
            EXPECT_EQ(found.status, 1);
            EXPECT_EQ(found.out, "");
            EXPECT_EQ(found.err, "morak find: GAMES: HRY.ZIP: " + reason + "\n");
            EXPECT_EQ(checked.status, 1);
            EXPECT_EQ(checked.out,
                      "GAMES\tHRY.ZIP\tcannot be read as an archive: " + reason + "\n");
        }
    }
}

// show reads one member: where the local headers lie far from the directory it checks that
// member's own, and never shows another's bytes for it; check reads them all.
TEST_F(OddArchivesTest, ShowChecksTheMemberItReadsAndCheckEveryOne) {
    archivers::testing::CraftedArchive crafted;
    crafted.members.resize(3);
    crafted.members[0].name = "GUESS.C";
    crafted.members[0].data = SmallCatalogue::guess;
    crafted.members[0].localName = "OTHER.C";
    crafted.members[1].name = "PAD.BIN";
    // Stored, not deflated, so the padding keeps its full 9000 bytes and holds GUESS.C's header
    // that far from the directory; a run of one letter would otherwise shrink to almost nothing.
    crafted.members[1].deflated = false;
    crafted.members[1].data = std::string(9000, 'p');
    crafted.members[2].name = "HANOI.PAS";
    crafted.members[2].data = SmallCatalogue::hanoi;
    catalogue.write("HRY.ZIP", archivers::testing::craft(crafted));
    const ToolRun misnamed = morak({"show", "GAMES", "GUESS.C"});
    EXPECT_EQ(misnamed.status, 1);
    EXPECT_EQ(misnamed.out, "");
    EXPECT_EQ(misnamed.err, "morak show: GUESS.C's local header names OTHER.C: Disk-media error\n");
    const ToolRun other = morak({"show", "GAMES", "HANOI.PAS"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, SmallCatalogue::hanoi);
    const ToolRun checked = morak({"check", "GAMES"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out,
              "GAMES\tHRY.ZIP\tcannot be read as an archive: GUESS.C's local header "
              "names OTHER.C: Disk-media error\n");
}

TEST_F(OddArchivesTest, ExtractGivesTheFileItsTimeAndExecutableBit) {
    archivers::testing::CraftedArchive crafted;
    crafted.members.resize(2);
    crafted.members[0].name = "GUESS.C";
    crafted.members[0].data = SmallCatalogue::guess;
    crafted.members[0].unixMode = S_IFREG | 0755;
    // Year since 1980 from bit 9, month from bit 5, day in the low five bits: 17, 4 and 2 give
    // 8834.
    crafted.members[0].dosDate = (1997 - 1980) << 9 | 4 << 5 | 2;  // 1997-04-02
    // Hours from bit 11, minutes from bit 5; the low five bits count seconds in twos and are zero
    // here.
    crafted.members[0].dosTime = 13 << 11 | 30 << 5;               // 13:30:00
    crafted.members[1].name = "HANOI.PAS";
    crafted.members[1].data = SmallCatalogue::hanoi;
    catalogue.write("HRY.ZIP", archivers::testing::craft(crafted));
    const std::filesystem::path out = catalogue.sandbox.d();
    // The archive's time carries no zone, so the child's is fixed to UTC to make the expected time
    // independent of the machine. The name is given in lower case, yet the file is looked for
    // below as GUESS.C.
    const ToolRun extracted = morak({"extract", "GAMES", "guess.c", out.string()}, {"TZ=UTC0"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    struct stat st {};
    ASSERT_EQ(::stat((out / "GUESS.C").c_str(), &st), 0);
    // umask can be read only by setting it, so the old value is put back at once. The child
    // inherited the same mask: with 077, for example, 0755 becomes 0700.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0755 & ~mask);
    std::tm filed{};
    // tm_year counts from 1900 and tm_mon from 0, so 97 and 3 mean April 1997.
    filed.tm_year = 97;
    filed.tm_mon = 3;
    filed.tm_mday = 2;
    filed.tm_hour = 13;
    filed.tm_min = 30;
    // timegm takes the fields as UTC, matching the zone given to the child; mktime would apply the
    // test process's own zone.
    EXPECT_EQ(st.st_mtime, ::timegm(&filed));
}

}  // namespace
}  // namespace cli
