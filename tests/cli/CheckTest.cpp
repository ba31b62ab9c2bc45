/*
 * Damages a small catalogue by hand and compares what the check reports, and in many tests what
 * --repair then does, with what is expected. The helpers first write the damage (records, counter,
 * archive, intent note), then read the command's output back as columns and counts. Problems come
 * from the store's check functions called directly, exit status and printed lines from the command
 * run through RunHere. The expected numbers rest on the catalogue's starting state: three records,
 * a counter of 3, and GUESS.C and HANOI.PAS in the archive. Each test makes its own catalogue, so
 * their order does not matter.
 */
#include "store/CatalogueCheck.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog/GroupLock.h"
#include "store/Intent.h"
#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/InProcess.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/Records.h"

namespace cli {
namespace {

using archivers::testing::Member;
using support::Record852;
using testing::Found;
using testing::FoundInGames;
using testing::RunHere;
using testing::RunOutput;
using testing::SmallCatalogue;

// The index must lead to the same group as the name GAMES, which note() and the commands use: the
// damage goes to that group's HRY files and the check is asked about this one.
const catalog::Group& games() {
    return catalog::kGroups[12];
}

// A kind of damage, what the check finds, what --repair says it mended (the second column of
// its lines) and the problems left after it.
struct DamageCase {
    std::string name;
    // Run once on a fresh catalogue, before the first check.
    std::function<void(const SmallCatalogue&)> damage;
    // Compared as a whole list, order included; empty for a state that must pass as whole.
    std::vector<Found> problems;
    // Names in the order --repair prints them, which need not be the order of the problems. One
    // mend can settle several problems, so this list may be the shorter one.
    std::vector<std::string> mended;
    // Also decides the expected exit status: 0 when empty, otherwise 1, even if something else was
    // mended.
    std::vector<Found> left;
};

// The name GONE.C stays readable while the other fields hold only @ signs; that is what lets the
// check pass over it though the archive has no such member.
const std::string goneRecord =
    Record852("@@@@@@", "@@@@@@", "GONE.C", "@@@@@@", "@@@@@@", "@@@@@@");

// The counter is written just as given, never worked out from the records, so a case can make the
// two disagree: a fourth record with " 3 \r\n" is a counter one behind. The bytes may hold more
// than one record.
void addRecord(const SmallCatalogue& c, const std::string& bytes, const std::string& counter) {
    c.write("HRY.DAT", c.read("HRY.DAT") + bytes);
    c.write("HRY.IDX", counter);
}

void writeGames(const SmallCatalogue& c, std::vector<Member> members) {
    archivers::testing::writeArchive(c.path("HRY.ZIP"), members);
}

// The same bytes go into HRY.DAT and into the note, so that the note speaks of the very record it
// is found beside.
const std::string tetrisRecord = Record852("Tetris", "A. Pajitnov", "TETRIS.C");

// The intent note an add or a remove killed halfway leaves.
void note(const SmallCatalogue& c, store::IntentKind kind, int n, const std::string& record) {
    // The number n counts records from 1: an add to a group of three records notes 4. The lock is
    // needed for the write and ends with this function; were it still held, the check would report
    // the group as under way and not look at the damage.
    const dos::FileSystem fs = c.fileSystem();
    const catalog::GroupFiles files = catalog::LookupGroup("GAMES");
    const catalog::GroupLock lock(fs, files);
    store::WriteIntent(fs, files, {kind, n, catalog::CatalogueRecord::fromBytes(record)}, lock);
}

// The second column of the lines that say what was mended, and the number of the others.
std::vector<std::string> mendedColumn(const std::string& out) {
    std::vector<std::string> whats;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // For "GAMES\tHRY.IDX\tmended: ..." the tabs are at 5 and 13, so the name is the 7
        // characters from 6. In a line with fewer than two tabs the second search gives npos, and
        // npos + 1 wraps to 0: the comparison then starts at the line's beginning instead of
        // throwing.
        const std::size_t tab = line.find('\t');
        const std::size_t second = line.find('\t', tab + 1);
        if (line.compare(second + 1, 8, "mended: ") == 0) {
            whats.push_back(line.substr(tab + 1, second - tab - 1));
        }
    }
    return whats;
}

// Counts newlines, so each line must end in one, then takes off the mended lines. Two lines, one
// saying that HRY.IDX was mended and one that HRY.ZIP cannot be read, give 2 - 1 = 1.
std::size_t problemLines(const std::string& out) {
    std::size_t lines = 0;
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1)) {
        ++lines;
    }
    return lines - mendedColumn(out).size();
}

// A missing archive counts as empty bytes, so the case that deletes HRY.ZIP can go through the
// same comparison before and after the repair.
std::string archiveBytes(const SmallCatalogue& catalogue) {
    return std::filesystem::exists(catalogue.path("HRY.ZIP")) ? catalogue.read("HRY.ZIP") : "";
}

// The division drops an incomplete record at the end: three records followed by the 7 bytes of
// "GARBAGE" still count as 3. A size that cannot be read gives 0 instead of an exception, for the
// case without a regular record file.
std::uintmax_t recordCount(const SmallCatalogue& catalogue) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(catalogue.path("HRY.DAT"), ec);
    return ec ? 0 : size / catalog::kRecordSize;
}

// Each kind of damage, made by hand, what the check of GAMES finds (nothing else), what
// --repair mends and what it leaves.
TEST(CheckTest, EachDamageIsFoundAndWhatRepairLeaves) {
    // Some of the cases below capture these two by reference; they are run in the loop at the end
    // of this test, while both still exist.
    const std::string guess = SmallCatalogue::guess;
    const std::string hanoi = SmallCatalogue::hanoi;
    using K = store::ProblemKind;
    const std::vector<DamageCase> cases = {
        {"whole", [](const SmallCatalogue&) {}, {}, {}, {}},
        {"an incomplete record",
         [](const SmallCatalogue& c) { c.write("HRY.DAT", c.read("HRY.DAT") + "GARBAGE"); },
         {{K::partialRecord, "HRY.DAT"}},
         {},
         {{K::partialRecord, "HRY.DAT"}}},
        {"a counter behind",
         [](const SmallCatalogue& c) { c.write("HRY.IDX", " 2 \r\n"); },
         {{K::counterDisagrees, "HRY.IDX"}},
         {"HRY.IDX"},
         {}},
        {"no counter",
         [](const SmallCatalogue& c) { std::filesystem::remove(c.path("HRY.IDX")); },
         {{K::counterMissing, "HRY.IDX"}},
         {"HRY.IDX"},
         {}},
        {"an empty counter",
         [](const SmallCatalogue& c) { c.write("HRY.IDX", ""); },
         {{K::counterUnreadable, "HRY.IDX"}},
         {"HRY.IDX"},
         {}},
        {"an entry without its member",
         [](const SmallCatalogue& c) { addRecord(c, Record852("Lost", "X", "LOST.C"), " 4 \r\n"); },
         {{K::recordWithoutMember, "LOST.C"}},
         {"LOST.C"},
         {}},
        {"a removed entry without its member is whole",
         [](const SmallCatalogue& c) { addRecord(c, goneRecord, " 4 \r\n"); },
         {},
         {},
         {}},
        {"a member without an entry",
         [&](const SmallCatalogue& c) {
             writeGames(c, {Member("GUESS.C", guess), Member("HANOI.PAS", hanoi),
                            Member("ORPHAN.C", "x")});
         },
         {{K::memberWithoutRecord, "ORPHAN.C"}},
         {},
         {{K::memberWithoutRecord, "ORPHAN.C"}}},
        {"a member of another letter case is the entry's",
         [&](const SmallCatalogue& c) {
             // Only the case of the letters differs from the records, so neither a missing member
             // nor an orphan may be reported.
             writeGames(c, {Member("guess.c", guess), Member("Hanoi.Pas", hanoi)});
         },
         {},
         {},
         {}},
        {"two entries of one name",
         [](const SmallCatalogue& c) {
             // The counter is raised to 4 along with the record, so that the doubled name is the
             // only thing wrong. Names are matched without regard to case, and the finding gives
             // GUESS.C.
             addRecord(c, Record852("Again", "Y", "guess.c"), " 4 \r\n");
         },
         {{K::nameListedTwice, "GUESS.C"}},
         {},
         {{K::nameListedTwice, "GUESS.C"}}},
        {"a member's data damaged",
         [&](const SmallCatalogue& c) {
             // The byte to flip is found by searching the archive for the plain text "rand", so
             // GUESS.C has to lie in it uncompressed.
             writeGames(c, {Member("GUESS.C", guess, true), Member("HANOI.PAS", hanoi)});
             archivers::testing::flipByte(c.path("HRY.ZIP"),
                                          archivers::testing::offsetOf(c.path("HRY.ZIP"), "rand"));
         },
         {{K::memberDamaged, "GUESS.C"}},
         {},
         {{K::memberDamaged, "GUESS.C"}}},
        {"a member in a method MORAK does not read",
         [](const SmallCatalogue& c) {
             archivers::testing::setMethod(c.path("HRY.ZIP"), "HANOI.PAS", 14);
         },
         {{K::memberUnreadable, "HANOI.PAS"}},
         {},
         {{K::memberUnreadable, "HANOI.PAS"}}},
        {"an archive that is none",
         [](const SmallCatalogue& c) { c.write("HRY.ZIP", "PK but not quite"); },
         {{K::archiveUnreadable, "HRY.ZIP"}},
         {},
         {{K::archiveUnreadable, "HRY.ZIP"}}},
        {"a counter behind and an archive that is none",
         [](const SmallCatalogue& c) {
             // Two faults at once: an archive that cannot be read must not keep --repair from
             // mending the counter, yet the exit status stays 1 for what is left.
             c.write("HRY.IDX", " 2 \r\n");
             c.write("HRY.ZIP", "PK but not quite");
         },
         {{K::counterDisagrees, "HRY.IDX"}, {K::archiveUnreadable, "HRY.ZIP"}},
         {"HRY.IDX"},
         {{K::archiveUnreadable, "HRY.ZIP"}}},
        {"no archive at all",
         [](const SmallCatalogue& c) { std::filesystem::remove(c.path("HRY.ZIP")); },
         {{K::recordWithoutMember, "GUESS.C"}, {K::recordWithoutMember, "HANOI.PAS"}},
         {},
         {{K::recordWithoutMember, "GUESS.C"}, {K::recordWithoutMember, "HANOI.PAS"}}},
        {"a record file that is a directory",
         [](const SmallCatalogue& c) {
             // The file has to go first, since no directory can be made at a name that is taken.
             // The check then reports this alone, with nothing said of the counter or the members.
             std::filesystem::remove(c.path("HRY.DAT"));
             std::filesystem::create_directory(c.path("HRY.DAT"));
         },
         {{K::notAFile, "HRY.DAT"}},
         {},
         {{K::notAFile, "HRY.DAT"}}},
        {"an add cut short before its member",
         [](const SmallCatalogue& c) {
             // The record is the fourth but the counter still says 3 and the archive has no
             // TETRIS.C, hence three problems. Two mends settle them: the note's covers the entry
             // too, so TETRIS.C gets no line of its own, unlike LOST.C above. The record's slot
             // stays, so the count is still 4.
             addRecord(c, tetrisRecord, " 3 \r\n");
             note(c, store::IntentKind::add, 4, tetrisRecord);
         },
         {{K::counterDisagrees, "HRY.IDX"},
          {K::recordWithoutMember, "TETRIS.C"},
          {K::operationInterrupted, ".HRY.intent"}},
         {".HRY.intent", "HRY.IDX"},
         {}},
        {"an add cut short after its member",
         [&](const SmallCatalogue& c) {
             // Record, counter and member all agree at 4, so the note is the only thing left over;
             // removing it is the whole repair, and the archive stays as it is.
             addRecord(c, tetrisRecord, " 4 \r\n");
             writeGames(c, {Member("GUESS.C", guess), Member("HANOI.PAS", hanoi),
                            Member("TETRIS.C", "int tetris;\n")});
             note(c, store::IntentKind::add, 4, tetrisRecord);
         },
         {{K::operationInterrupted, ".HRY.intent"}},
         {".HRY.intent"},
         {}},
        {"a note that is none",
         [](const SmallCatalogue& c) { c.write(".HRY.intent", "add GUESS.C\n"); },
         {{K::foreignNote, ".HRY.intent"}},
         {},
         {{K::foreignNote, ".HRY.intent"}}},
        // Not one that pkzip writes: every update of the archive stops at it, and it is no
        // note of MORAK's to remove; the archive is left as it is.
        {"a hostile append intent",
         [](const SmallCatalogue& c) { c.write(".HRY.ZIP.intent", "x"); },
         {{K::foreignNote, ".HRY.ZIP.intent"}},
         {},
         {{K::foreignNote, ".HRY.ZIP.intent"}}},
    };
    for (const DamageCase& c : cases) {
        // A new catalogue for each case, so that no damage carries over into the next.
        const SmallCatalogue catalogue;
        c.damage(catalogue);
        EXPECT_EQ(FoundInGames(catalogue), c.problems) << c.name;

        // --repair deletes no member and no record slot: the archive and the number of
        // records stay as they were.
        const std::string archive = archiveBytes(catalogue);
        // Taken after the damage and before the repair, since it is the damaged state that
        // --repair must keep.
        const std::uintmax_t records = recordCount(catalogue);
        const RunOutput repair = RunHere(catalogue, {"check", "--repair", "GAMES"});
        EXPECT_EQ(mendedColumn(repair.out), c.mended) << c.name << "\n" << repair.out;
        EXPECT_EQ(FoundInGames(catalogue), c.left) << c.name;
        EXPECT_EQ(repair.status, c.left.empty() ? 0 : 1) << c.name << "\n" << repair.err;
        EXPECT_EQ(archiveBytes(catalogue), archive) << c.name;
        EXPECT_EQ(recordCount(catalogue), records) << c.name;
        // What --repair could not mend it still has to say, one line for each problem left.
        EXPECT_EQ(problemLines(repair.out), c.left.size()) << c.name << "\n" << repair.out;
    }
}

TEST(CheckTest, ProblemsSayWhatIsWrong) {
    const SmallCatalogue catalogue;
    catalogue.write("HRY.IDX", " 7 \r\n");
    // Three records and these two make 5, against a counter of 9. The two names differ from
    // GUESS.C only in case, so all three records come in one finding, not one for each pair.
    addRecord(catalogue, Record852("Again", "Y", "guess.c") + Record852("Thrice", "Z", "Guess.C"),
              " 9 \r\n");
    std::vector<std::string> texts;
    for (const store::Problem& p : store::CheckGroup(catalogue.fileSystem(), games())) {
        texts.push_back(p.name + ": " + p.finding);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "HRY.IDX: holds 9, but HRY.DAT holds 5 records: 'morak check --repair' "
                         "sets it",
                         "GUESS.C: records 1, 4 and 5 are all listed under this name",
                     }));
}

// A counter that holds no plain number is said as it is, with what it reads as.
TEST(CheckTest, ACounterIsSaidAsItIs) {
    const SmallCatalogue catalogue;
    // Text that is no plain whole number is quoted, without the blanks around it, and a long one
    // is cut short; "+02" is plain enough to be given as 2. The value 3.6 must round to 4: cut
    // down to 3 it would agree with the three records and no problem would be found.
    for (const auto& [counter, text] : std::vector<std::pair<std::string, std::string>>{
             {"junk\r\n", "holds 'junk', which reads as 0"},
             {" 3.6 \r\n", "holds '3.6', which reads as 4"},
             {"+02\r\n", "holds 2"},
             {std::string(30, 'x'), "holds 'xxxxxxxxxxxxxxxxxxxx...', which reads as 0"},
         }) {
        catalogue.write("HRY.IDX", counter);
        const std::vector<store::Problem> problems =
            store::CheckGroup(catalogue.fileSystem(), games());
        ASSERT_EQ(problems.size(), 1u) << counter;
        EXPECT_EQ(problems[0].finding,
                  text + ", but HRY.DAT holds 3 records: 'morak check --repair' sets it");
    }
}

// An archiver the start looks for, gone or leading nowhere, is named by the check with what
// MORAK cannot do without it.
TEST(CheckTest, AMissingArchiverIsNamed) {
    const SmallCatalogue catalogue;
    std::filesystem::remove(catalogue.sandbox.c() / "PKZIP.EXE");
    std::filesystem::remove(catalogue.sandbox.c() / "PKUNZIP.EXE");
    // The link itself exists but its target was never made, so looking at the name without
    // following it would miss this one.
    std::filesystem::create_symlink(catalogue.sandbox.root() / "gone",
                                    catalogue.sandbox.c() / "PKUNZIP.EXE");
    // Its absence must add no line to the output expected below.
    std::filesystem::remove(catalogue.sandbox.c() / "UKAZ.EXE");  // only its helper runs
    const RunOutput check = RunHere(catalogue, {"check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out,
              "-\tC:\\PKZIP.EXE\tmissing: MORAK does not start, and no file can be added or "
              "removed; link it to MORAK's own pkzip (libexec/morak/pkzip), as a start in the "
              "per-user installation does\n"
              "-\tC:\\PKUNZIP.EXE\tmissing: MORAK does not start, and no file can be viewed or "
              "extracted; link it to MORAK's own pkunzip (libexec/morak/pkunzip), as a start in "
              "the per-user installation does\n");
    EXPECT_EQ(check.err, "");
    // Checking one group does not look at the archivers, so it succeeds while the whole check
    // fails.
    EXPECT_EQ(RunHere(catalogue, {"check", "GAMES"}).status, 0) << "a group's check is its own";
}

// What runs is the installation's own helper: with it gone the link on C: is no help, and the
// commands that need it, and the check, say so.
TEST(CheckTest, AMissingHelperIsNamed) {
    const SmallCatalogue catalogue;
    // The finding gives this full path, not a name on C:, because the helper itself is what has to
    // be put back.
    const std::filesystem::path ukaz = catalogue.installed.helpers().path() / "ukaz";
    std::filesystem::remove(ukaz);
    const RunOutput check = RunHere(catalogue, {"check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "-\t" + ukaz.string() +
                             "\tmissing: no file can be added (it lists the archive for the "
                             "duplicate check); install MORAK again\n");
    const std::filesystem::path tetris = catalogue.sandbox.d() / "TETRIS.C";
    archivers::testing::writeFile(tetris, "int tetris;\n");
    const RunOutput add = RunHere(catalogue, {"add", "GAMES", tetris.string()});
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(add.err,
              "morak add: MORAK's own ukaz (" + ukaz.string() + ") is missing: nothing done\n");
    // An add changes the counter, so its old value shows that the command stopped before writing.
    EXPECT_EQ(catalogue.read("HRY.IDX"), " 3 \r\n") << "nothing written";
}

// What the archivers say of a member in plain words, without the marks of its names.
TEST(CheckTest, AMemberInAMethodMorakDoesNotReadIsSaidInPlainWords) {
    const SmallCatalogue catalogue;
    archivers::testing::setMethod(catalogue.path("HRY.ZIP"), "HANOI.PAS", 14);
    const std::vector<store::Problem> problems = store::CheckGroup(catalogue.fileSystem(), games());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].finding, "HANOI.PAS is compressed with LZMA");
    // The name is typed in small letters but answered as HANOI.PAS. The show command adds the
    // archiver's error to the check's wording and prints no part of the member.
    const RunOutput show = RunHere(catalogue, {"show", "GAMES", "hanoi.pas"});
    EXPECT_EQ(show.status, 1);
    EXPECT_EQ(show.err, "morak show: HANOI.PAS is compressed with LZMA: Bad file mode\n");
    EXPECT_EQ(show.out, "");
}

TEST(CheckTest, ListFilesLeftBehind) {
    const SmallCatalogue catalogue;
    // The catalogue starts without list files, so the problem found next can only come from the
    // file written here. That file is empty: being there is enough.
    EXPECT_TRUE(store::CheckCatalogueFiles(catalogue.fileSystem()).empty());
    catalogue.write("list.lst", "");
    const std::vector<store::Problem> problems = store::CheckCatalogueFiles(catalogue.fileSystem());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, store::ProblemKind::listFileLeft);
    EXPECT_EQ(problems[0].name, "LIST.LST");
    // List files belong to the catalogue as a whole, so there is no group to point to; the command
    // prints "-" in that column.
    EXPECT_EQ(problems[0].group, nullptr);
}

// A directory where a list file is made is no list file: named, with what it keeps from
// running, and kept by --repair, which removes only what is provably MORAK's.
TEST(CheckTest, ADirectoryInAListFilesPlaceIsNamedAndKept) {
    const SmallCatalogue catalogue;
    std::filesystem::create_directory(catalogue.path("temp.lst"));
    const std::vector<store::Problem> problems = store::CheckCatalogueFiles(catalogue.fileSystem());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, store::ProblemKind::listFileBlocked);
    EXPECT_EQ(problems[0].name, "TEMP.LST");
    EXPECT_EQ(problems[0].finding,
              "a directory, not a list file: add and remove cannot run until it is moved out of "
              "the catalogue");
    const RunOutput repair = RunHere(catalogue, {"check", "--repair"});
    // The directory is still in the way after the repair, so the run does not count as a success.
    EXPECT_EQ(repair.status, 1);
    EXPECT_NE(repair.out.find("TEMP.LST\ta directory, not a list file"), std::string::npos)
        << repair.out;
    EXPECT_TRUE(std::filesystem::is_directory(catalogue.path("temp.lst")));
}

// A link or a FIFO at a list file's name blocks nothing (each run removes what lies there
// unread): said as left behind, and removed by --repair without following the link.
TEST(CheckTest, ALinkOrFifoAtAListFilesNameIsRemovedUnfollowed) {
    const SmallCatalogue catalogue;
    const std::filesystem::path keep = catalogue.sandbox.root() / "keep.txt";
    // The link's target, which lies outside the catalogue, is read again at the end to show that
    // the repair removed the link and not what it points to.
    archivers::testing::writeFile(keep, "mine\n");
    std::filesystem::create_symlink(keep, catalogue.path("list.lst"));
    // Opening a FIFO for reading normally waits for a writer, and there is none here: a check or a
    // repair that tried to read it could hang.
    ASSERT_EQ(::mkfifo(catalogue.path("temp.lst").c_str(), 0600), 0);
    const std::vector<store::Problem> problems = store::CheckCatalogueFiles(catalogue.fileSystem());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].kind, store::ProblemKind::listFileLeft);
    EXPECT_EQ(problems[0].finding,
              "a symbolic link at a list file's name: the next archiver run removes it unread, "
              "as 'morak check --repair' does");
    EXPECT_EQ(problems[1].kind, store::ProblemKind::listFileLeft);
    EXPECT_EQ(problems[1].name, "TEMP.LST");
    const RunOutput repair = RunHere(catalogue, {"check", "--repair"});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    // Asks about the link itself; a plain exists() follows it and would call a link with a missing
    // target gone.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::symlink_status(catalogue.path("list.lst"))));
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::symlink_status(catalogue.path("temp.lst"))));
    EXPECT_EQ(archivers::testing::readFile(keep), "mine\n");
}

}  // namespace
}  // namespace cli
