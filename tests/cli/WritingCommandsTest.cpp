/*
 * Runs the installed program once per row of a table and compares what it printed and what it left
 * on disk. The fixture makes a fresh catalogue and some host files, the row's before hook spoils
 * or adds something, and the command runs in the catalogue directory. The program itself is then
 * asked for the list of GAMES and for a check, with the row's after hook between the two. Host
 * directories are known only once the sandbox exists, so rows hold marks for them that are filled
 * in just before use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/Records.h"

// The commands that change the catalogue, each run as the real program on a fresh small
// catalogue: exit status, both outputs, the entries of GAMES afterwards, and the catalogue whole
// again whatever the command came to.

namespace cli {
namespace {

namespace fsys = std::filesystem;
using archivers::testing::Member;
using archivers::testing::RunOptions;
using archivers::testing::ToolRun;
using support::Record852;
using testing::SmallCatalogue;

const std::string kTetris = "/* falling blocks */\nint main(void) { return 0; }\n";
// A line of the list: description, author, file name, date, language and origin, parted by tabs.
// Blank fields keep their tabs, so a file added without any field shows as two tabs, TETRIS.C and
// three tabs.
const std::string kGuess = "Guess the number\tM. Novak\tGUESS.C\t1997-04-02\tC\tMORAK samples\n";
const std::string kHanoi =
    "Towers of Hanoi\tMorak Software Works\tHANOI.PAS\t1997-04-03\tPascal\tMORAK samples\n";
// The list of an untouched GAMES, without the removed GONE.C. A new entry comes last, so a
// successful add expects this text and one more line. It must stay below the two texts it joins,
// as such globals are initialised in the order of their definition.
const std::string kGames = kGuess + kHanoi;

// A stand-in for the installation's PKZIP: it fails, giving reason (when not empty) on the
// status channel as the real one does.
void failingPkzip(const SmallCatalogue& c, const std::string& reason, int status) {
    // Descriptor 3 is the status channel, where the program looks for a line of the word reason
    // and the text. With an empty reason and status 3 the whole script is "exit 3", and the
    // message can give only the status.
    c.installed.helpers().standIn(
        "pkzip", (reason.empty() ? "" : "echo 'reason " + reason + "' >&3\n") + "exit " +
                     std::to_string(status) + "\n");
}

// An archiver's link in the root of drive C gone, or leading nowhere: missing, as the start
// finds it.
void unlinkArchiver(const SmallCatalogue& c, const std::string& link, bool dangling = false) {
    // Removes the link itself and not what it leads to, which matters because that is an archiver
    // in the build tree, used by other tests as well.
    fsys::remove(c.sandbox.c() / link);
    if (dangling) {
        fsys::create_symlink(c.sandbox.root() / "gone", c.sandbox.c() / link);
    }
}

// GAMES with one more entry, filed under the name of its own counter file (a foreign record).
void oddEntryNamedLikeTheCounter(const SmallCatalogue& c) {
    // Records, counter and archive have to change together, or the catalogue would be broken
    // before the command runs. The counter becomes 4: two live entries, the removed GONE.C and
    // this one. The fields left to the defaults of Record852 are listed as 1997-04-02, C and MORAK
    // samples.
    c.write("HRY.DAT", c.read("HRY.DAT") + Record852("Odd", "X", "HRY.IDX"));
    c.write("HRY.IDX", " 4 \r\n");
    // The member HRY.IDX holds 0 where the real counter file holds 4, so a row can tell which of
    // the two it is reading after an extract.
    archivers::testing::writeArchive(c.path("HRY.ZIP"), {Member("GUESS.C", SmallCatalogue::guess),
                                                         Member("HANOI.PAS", SmallCatalogue::hanoi),
                                                         Member("HRY.IDX", " 0 \r\n")});
}

// Rows fill these members by position, so their order is the order in the tables below. A new
// member belongs at the end, with a default, or the existing rows no longer fit.
struct WriteCase {
    std::string name;
    // Runs after SetUp(), so it may replace host files made there. An empty function means no
    // preparation and is tested for first, since calling one throws std::bad_function_call.
    std::function<void(const SmallCatalogue&)> before;
    // $D stands for the host directory of drive D:, $O for one outside every drive, $H for the
    // installation's helpers
    std::vector<std::string> args;
    // In the rows below, 2 goes with arguments that cannot be used as given, such as a text the
    // code page cannot hold or a file the group does not list, and 1 with work that was refused or
    // failed.
    int status;
    std::string err;    // $D as in args
    std::string games;  // morak list GAMES afterwards
    // For what the list does not show: archive members, the counter, files on the host. It should
    // only look, as the check that follows would see a change made here.
    std::function<void(const SmallCatalogue&)> after = {};
    // False demands that the check does find something, not merely that it may. Rows set it where
    // the trouble outlasts the command: a missing archiver or helper, a lost counter, a directory
    // at temp.lst.
    bool whole = true;  // morak check finds nothing afterwards
};

// GoogleTest finds this through the namespace of WriteCase, where it must stay; otherwise a
// failing row would be shown as raw bytes instead of by its name.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest builds a new object for each row, so each has its own sandbox and catalogue and no
// row depends on what another did.
class WritingCommandsTest : public ::testing::TestWithParam<WriteCase> {
protected:
    void SetUp() override {
        archivers::testing::writeFile(d() / "TETRIS.C", kTetris);
        // Clashes with the filed GUESS.C except in letter case. Its text differs from the entry's,
        // so a member replaced by mistake would show.
        archivers::testing::writeFile(d() / "guess.c", "another guess\n");
        archivers::testing::writeFile(d() / "GONE.C", "back again\n");
        archivers::testing::writeFile(d() / "a b.c", "x\n");
        // Nine characters, a dot and three more make 13, one over the 12 that a DOS 8.3 name can
        // have.
        archivers::testing::writeFile(d() / "THIRTEEN1.ABC", "x\n");
        fsys::create_directory(d() / "sub");
        fsys::create_directory(d() / "out");
        fsys::create_directory(outside());
        archivers::testing::writeFile(outside() / "ELSEWHRE.C", "from elsewhere\n");
    }
    [[nodiscard]] fsys::path d() const { return catalogue.sandbox.d(); }
    [[nodiscard]] fsys::path outside() const { return catalogue.sandbox.root() / "outside"; }
    // Used for the arguments and the expected error alike, so $D/none.c becomes the same host path
    // in both. The search starts from the front again after each replacement, and so ends only as
    // long as no directory's own path holds a mark.
    [[nodiscard]] std::string placed(std::string text) const {
        for (const auto& [mark, dir] : {std::pair{"$D", d()}, std::pair{"$O", outside()},
                                        std::pair{"$H", catalogue.installed.helpers().path()}}) {
            for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
                text.replace(at, 2, dir.string());
            }
        }
        return text;
    }
    // Rows with relative names depend on this working directory: HRY.IDX and "." mean the
    // catalogue, while ../../d/TETRIS.C climbs two levels to the sandbox root and goes down into
    // drive D:.
    [[nodiscard]] ToolRun morak(const std::vector<std::string>& args) const {
        RunOptions options;
        options.cwd = catalogue.dir();
        return catalogue.sandbox.run(catalogue.installed.program().string(), args, options);
    }

    SmallCatalogue catalogue;
};

TEST_P(WritingCommandsTest, SaysWhatItDidAndLeavesTheCatalogueWhole) {
    const WriteCase& c = GetParam();
    if (c.before) {
        c.before(catalogue);
    }
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(placed(arg));
    }
    const ToolRun run = morak(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, placed(c.err));
    catalogue.installed.helpers().restore("pkzip");
    EXPECT_EQ(morak({"list", "GAMES"}).out, c.games);
    if (c.after) {
        c.after(catalogue);
    }
    const ToolRun check = morak({"check"});
    EXPECT_EQ(check.status == 0, c.whole) << check.out;
}

// Another user's links at the list files' names, leading to a file outside every drive.
void linkListFiles(const SmallCatalogue& c, std::initializer_list<const char*> names) {
    archivers::testing::writeFile(c.sandbox.root() / "keep.txt", "the user's own\n");
    for (const char* name : names) {
        fsys::create_symlink(c.sandbox.root() / "keep.txt", c.path(name));
    }
}

// The file they lead to is as it was, and neither they nor a list file are left.
void expectLinksLedNowhere(const SmallCatalogue& c) {
    EXPECT_EQ(archivers::testing::readFile(c.sandbox.root() / "keep.txt"), "the user's own\n");
    for (const char* name : {"list.lst", "temp.lst"}) {
        // symlink_status looks at the name itself without following it, so a link left behind
        // counts even if its target is gone.
        EXPECT_FALSE(fsys::exists(fsys::symlink_status(c.path(name)))) << name;
    }
}

std::string member(const SmallCatalogue& c, const std::string& name) {
    // A missing member gives a text that differs from the expected ones, so the failure shows as a
    // plain difference of texts.
    return archivers::testing::memberData(c.path("HRY.ZIP"), name).value_or("(none)");
}

// What an add leaves in HRY.DAT when its archiver fails: the file name stays readable and the
// other five fields carry the mark.
const std::string kRemoved =
    Record852("@@@@@@", "@@@@@@", "TETRIS.C", "@@@@@@", "@@@@@@", "@@@@@@");

// Lists are compared whole, so a row also shows that the other live entries did not change. A
// description that is too long is cut and not refused: the 48 characters given in the second row
// come back as the first 30, "Falling blocks, in four shapes". A text that code page 852 cannot
// hold, in contrast, stops the command.
INSTANTIATE_TEST_SUITE_P(
    Cases, WritingCommandsTest,
    ::testing::Values(
        WriteCase{"add with every field",
                  {},
                  {"add", "GAMES", "$D/TETRIS.C", "--description", "Tetris", "--author",
                   "Jan Dvořák", "--date", "1984", "--language", "C", "--origin", "Moscow"},
                  0,
                  "",
                  kGames + "Tetris\tJan Dvořák\tTETRIS.C\t1984\tC\tMoscow\n",
                  [](const SmallCatalogue& c) {
                      EXPECT_EQ(member(c, "TETRIS.C"), kTetris);
                      // It was 3 and is now 4. The counter covers the removed GONE.C too, and so
                      // is one more than the entries listed.
                      EXPECT_EQ(c.read("HRY.IDX"), " 4 \r\n");
                      EXPECT_TRUE(fsys::exists(c.sandbox.d() / "TETRIS.C"));
                  }},
        WriteCase{"add from the working directory, fields left out blank, long ones cut",
                  {},
                  {"add", "hry", "../../d/TETRIS.C", "--description",
                   "Falling blocks, in four shapes and seven colours"},
                  0,
                  "",
                  kGames + "Falling blocks, in four shapes\t\tTETRIS.C\t\t\t\n"},
        WriteCase{"add of a file outside every drive",
                  {},
                  {"add", "GAMES", "$O/ELSEWHRE.C", "--date", "today"},
                  0,
                  "",
                  kGames + "\t\tELSEWHRE.C\ttoday\t\t\n",
                  [](const SmallCatalogue& c) {
                      EXPECT_EQ(member(c, "ELSEWHRE.C"), "from elsewhere\n");
                  }},
        WriteCase{"add and delete the original",
                  {},
                  {"add", "GAMES", "$D/TETRIS.C", "--delete-original"},
                  0,
                  "",
                  kGames + "\t\tTETRIS.C\t\t\t\n",
                  [](const SmallCatalogue& c) {
                      EXPECT_EQ(member(c, "TETRIS.C"), kTetris);
                      EXPECT_FALSE(fsys::exists(c.sandbox.d() / "TETRIS.C"));
                  }},
        WriteCase{"add of a name filed in another letter case",
                  {},
                  {"add", "GAMES", "$D/guess.c", "--delete-original"},
                  1,
                  "morak add: File GUESS.C already in MORAK.\n",
                  kGames,
                  [](const SmallCatalogue& c) {
                      // The archive still holds the first text and not "another guess". The
                      // original stays in spite of --delete-original, since nothing was filed from
                      // it.
                      EXPECT_EQ(member(c, "GUESS.C"), SmallCatalogue::guess);
                      EXPECT_TRUE(fsys::exists(c.sandbox.d() / "guess.c"));
                  }},
        WriteCase{"add of a removed entry's name",
                  {},
                  {"add", "GAMES", "$D/GONE.C"},
                  0,
                  "",
                  kGames + "\t\tGONE.C\t\t\t\n"},
        WriteCase{"add of a name with a blank",
                  {},
                  {"add", "GAMES", "$D/a b.c"},
                  1,
                  "morak add: $D/a b.c: File name not allowed in MORAK.\n",
                  kGames},
        WriteCase{"add of a name too long for the field",
                  {},
                  {"add", "GAMES", "$D/THIRTEEN1.ABC"},
                  1,
                  "morak add: $D/THIRTEEN1.ABC: File name not allowed in MORAK.\n",
                  kGames},
        WriteCase{"add of one of the catalogue's own files",
                  {},
                  {"add", "GAMES", "HRY.IDX"},
                  1,
                  "morak add: HRY.IDX: File name not allowed in MORAK.\n",
                  kGames},
        WriteCase{"add of a directory",
                  {},
                  {"add", "GAMES", "$D/sub"},
                  1,
                  "morak add: $D/sub: not a regular file\n",
                  kGames},
        WriteCase{"add of a file that is not there",
                  {},
                  {"add", "GAMES", "$D/none.c"},
                  1,
                  "morak add: $D/none.c: File not found\n",
                  kGames},
        WriteCase{"add of a text code page 852 cannot hold",
                  {},
                  {"add", "GAMES", "$D/TETRIS.C", "--author", "漢字"},
                  2,
                  "morak add: code page 852 cannot hold the --author text '漢字'\n",
                  kGames},
        WriteCase{"add of a text with a control character",
                  {},
                  {"add", "GAMES", "$D/TETRIS.C", "--origin", "a\tb"},
                  2,
                  "morak add: the --origin text holds a control character\n",
                  kGames},
        WriteCase{"add of a description with the mark of a removed entry",
                  {},
                  {"add", "GAMES", "$D/TETRIS.C", "--description", "new @@@@@@ one"},
                  2,
                  "morak add: a description holding @@@@@@ marks a removed entry: 'morak "
                  "remove' removes one\n",
                  kGames},
        WriteCase{"add to a group without a counter",
                  [](const SmallCatalogue& c) { fsys::remove(c.path("HRY.IDX")); },
                  {"add", "GAMES", "$D/TETRIS.C"},
                  1,
                  "morak add: HRY.IDX: File not found: no file can be added to the group\n",
                  kGames,
                  [](const SmallCatalogue& c) { EXPECT_FALSE(fsys::exists(c.path("HRY.IDX"))); },
                  false},
        WriteCase{"add whose archiver fails with a reason",
                  [](const SmallCatalogue& c) {
                      failingPkzip(c, "pkzip: writing the new HRY.ZIP: Disk full", 1);
                  },
                  {"add", "GAMES", "$D/TETRIS.C", "--delete-original"},
                  1,
                  "morak add: Cannot add file TETRIS.C to MORAK. (pkzip: writing the new "
                  "HRY.ZIP: Disk full)\n",
                  kGames,
                  [](const SmallCatalogue& c) {
                      // A record takes 107 bytes, so the three of the fresh catalogue fill 321 and
                      // the rest is what this add wrote. The new record is not cut off again but
                      // marked as removed, which keeps the file in step with the counter of 4.
                      EXPECT_EQ(c.read("HRY.DAT").substr(3 * 107), kRemoved);
                      EXPECT_EQ(c.read("HRY.IDX"), " 4 \r\n");
                      EXPECT_TRUE(fsys::exists(c.sandbox.d() / "TETRIS.C"));
                  }},
        WriteCase{"add whose archiver fails without a word",
                  [](const SmallCatalogue& c) { failingPkzip(c, "", 3); },
                  {"add", "GAMES", "$D/TETRIS.C"},
                  1,
                  "morak add: Cannot add file TETRIS.C to MORAK. (pkzip ended with status 3)\n",
                  kGames},
        WriteCase{"add without the archiver",
                  [](const SmallCatalogue& c) { unlinkArchiver(c, "PKZIP.EXE"); },
                  {"add", "GAMES", "$D/TETRIS.C", "--delete-original"},
                  1,
                  "morak add: the archiver C:\\PKZIP.EXE is missing: nothing done\n",
                  kGames,
                  [](const SmallCatalogue& c) {
                      // Still 3, against 4 when the archiver runs and fails: the missing link is
                      // noticed before an entry is written, so there is nothing to mark as
                      // removed.
                      EXPECT_EQ(c.read("HRY.IDX"), " 3 \r\n");
                      EXPECT_TRUE(fsys::exists(c.sandbox.d() / "TETRIS.C"));
                  },
                  false},
        WriteCase{"add without the lister of the duplicate check",
                  [](const SmallCatalogue& c) {
                      unlinkArchiver(c, "UKAZ.EXE", true);  // only its helper runs
                      // The error expected below names this helper and not the link, though
                      // neither leads anywhere by now.
                      fsys::remove(c.installed.helpers().path() / "ukaz");
                  },
                  {"add", "GAMES", "$D/TETRIS.C"},
                  1,
                  "morak add: MORAK's own ukaz ($H/ukaz) is missing: nothing done\n",
                  kGames,
                  {},
                  false},
        WriteCase{"edit of two fields",
                  {},
                  {"edit", "games", "guess.c", "--author", "Jan Dvořák", "--date", "2001"},
                  0,
                  "",
                  "Guess the number\tJan Dvořák\tGUESS.C\t2001\tC\tMORAK samples\n" + kHanoi},
        WriteCase{"edit of a removed entry",
                  {},
                  {"edit", "GAMES", "GONE.C", "--date", "2001"},
                  2,
                  "morak edit: GAMES holds no file GONE.C\n",
                  kGames},
        WriteCase{"edit without a field",
                  {},
                  {"edit", "GAMES", "GUESS.C"},
                  2,
                  "morak edit: nothing to change: give the fields to rewrite ('morak edit "
                  "--help')\n",
                  kGames},
        WriteCase{"remove",
                  {},
                  {"remove", "GAMES", "hanoi.pas"},
                  0,
                  "",
                  kGuess,
                  [](const SmallCatalogue& c) {
                      EXPECT_EQ(archivers::testing::memberNames(c.path("HRY.ZIP")),
                                std::vector<std::string>{"GUESS.C"});
                      // The removal does not lower the counter, which goes on covering removed
                      // entries, as it does GONE.C.
                      EXPECT_EQ(c.read("HRY.IDX"), " 3 \r\n");
                  }},
        WriteCase{"remove of a removed entry",
                  {},
                  {"remove", "GAMES", "GONE.C"},
                  2,
                  "morak remove: GAMES holds no file GONE.C\n",
                  kGames},
        WriteCase{"remove whose archiver fails",
                  [](const SmallCatalogue&
                         c) { failingPkzip(c, "pkzip: writing the new HRY.ZIP: Disk full", 1); },
                  {"remove", "GAMES", "HANOI.PAS"},
                  1,
                  "morak remove: Cannot remove file HANOI.PAS from MORAK. (pkzip: writing the "
                  "new HRY.ZIP: Disk full)\n",
                  kGames},
        WriteCase{"remove without the archiver",
                  [](const SmallCatalogue& c) { unlinkArchiver(c, "PKZIP.EXE", true); },
                  {"remove", "GAMES", "HANOI.PAS"},
                  1,
                  "morak remove: the archiver C:\\PKZIP.EXE is missing: nothing done\n",
                  kGames,
                  {},
                  false},
        WriteCase{"extract",
                  {},
                  {"extract", "GAMES", "guess.c", "$D/out"},
                  0,
                  "",
                  kGames,
                  [](const SmallCatalogue& c) {
                      EXPECT_EQ(archivers::testing::readFile(c.sandbox.d() / "out" / "GUESS.C"),
                                SmallCatalogue::guess);
                  }},
        WriteCase{"extract into a directory outside every drive",
                  {},
                  {"extract", "GAMES", "HANOI.PAS", "$O"},
                  0,
                  "",
                  kGames,
                  [](const SmallCatalogue& c) {
                      EXPECT_EQ(
                          archivers::testing::readFile(c.sandbox.root() / "outside" / "HANOI.PAS"),
                          SmallCatalogue::hanoi);
                  }},
        WriteCase{"extract over a file of that name",
                  [](const SmallCatalogue& c) {
                      // Differs from the entry's name in letter case only. DOS makes no such
                      // difference, so the program has to see a clash even on a host that tells
                      // the two names apart.
                      archivers::testing::writeFile(c.sandbox.d() / "out" / "guess.c", "mine\n");
                  },
                  {"extract", "GAMES", "GUESS.C", "$D/out/"},
                  1,
                  "morak extract: $D/out/guess.c already exists (--force replaces it)\n",
                  kGames,
                  [](const SmallCatalogue& c) {
                      // The whole directory is compared, because a GUESS.C written beside guess.c
                      // would leave the old text intact and still be wrong.
                      EXPECT_EQ(archivers::testing::entries(c.sandbox.d() / "out"),
                                std::vector<std::string>{"guess.c"});
                      EXPECT_EQ(archivers::testing::readFile(c.sandbox.d() / "out" / "guess.c"),
                                "mine\n");
                  }},
        WriteCase{"extract with --force over a file of that name",
                  [](const SmallCatalogue& c) {
                      archivers::testing::writeFile(c.sandbox.d() / "out" / "guess.c", "mine\n");
                  },
                  {"extract", "GAMES", "GUESS.C", "$D/out", "--force"},
                  0,
                  "",
                  kGames,
                  [](const SmallCatalogue& c) {
                      const std::vector<std::string> there =
                          archivers::testing::entries(c.sandbox.d() / "out");
                      // One file may be there, under either spelling, so its name is taken from
                      // the listing. A wrong number leaves the hook here, which keeps there[0]
                      // from being read in an empty list.
                      ASSERT_EQ(there.size(), 1u);
                      EXPECT_EQ(archivers::testing::readFile(c.sandbox.d() / "out" / there[0]),
                                SmallCatalogue::guess);
                  }},
        WriteCase{"extract without the archiver",
                  [](const SmallCatalogue& c) { unlinkArchiver(c, "PKUNZIP.EXE"); },
                  {"extract", "GAMES", "GUESS.C", "$D/out"},
                  1,
                  "morak extract: the archiver C:\\PKUNZIP.EXE is missing: nothing done\n",
                  kGames,
                  [](const SmallCatalogue& c) {
                      EXPECT_TRUE(archivers::testing::entries(c.sandbox.d() / "out").empty());
                  },
                  false},
        WriteCase{"extract into a directory that is not there",
                  {},
                  {"extract", "GAMES", "GUESS.C", "$D/none"},
                  1,
                  "morak extract: $D/none: Path not found\n",
                  kGames},
        WriteCase{"extract of an entry named like a catalogue file into the catalogue",
                  oddEntryNamedLikeTheCounter,
                  {"extract", "GAMES", "hry.idx", ".", "--force"},
                  1,
                  "morak extract: ./HRY.IDX: File name not allowed in MORAK.\n",
                  kGames + "Odd\tX\tHRY.IDX\t1997-04-02\tC\tMORAK samples\n",
                  [](const SmallCatalogue& c) { EXPECT_EQ(c.read("HRY.IDX"), " 4 \r\n"); }},
        WriteCase{"add with links at both list files",
                  [](const SmallCatalogue& c) { linkListFiles(c, {"list.lst", "temp.lst"}); },
                  {"add", "GAMES", "$D/TETRIS.C", "--description", "Tetris"},
                  0,
                  "",
                  kGames + "Tetris\t\tTETRIS.C\t\t\t\n",
                  expectLinksLedNowhere},
        WriteCase{"remove with a link at temp.lst",
                  [](const SmallCatalogue& c) { linkListFiles(c, {"temp.lst"}); },
                  {"remove", "GAMES", "hanoi.pas"},
                  0,
                  "",
                  kGuess,
                  expectLinksLedNowhere},
        WriteCase{"extract with a link at list.lst",
                  [](const SmallCatalogue& c) { linkListFiles(c, {"list.lst"}); },
                  {"extract", "GAMES", "guess.c", "$D/out"},
                  0,
                  "",
                  kGames,
                  expectLinksLedNowhere},
        WriteCase{"add with a directory at temp.lst",
                  [](const SmallCatalogue& c) { fsys::create_directory(c.path("temp.lst")); },
                  {"add", "GAMES", "$D/TETRIS.C"},
                  1,
                  "morak add: Cannot add file TETRIS.C to MORAK. (temp.lst is a directory: "
                  "Path/File access error)\n",
                  kGames,
                  [](const SmallCatalogue& c) {
                      // The 321 bytes are the three old records. Unlike a failing PKZIP, this
                      // obstacle is met before the new entry is written, so no removed record is
                      // added and the counter stays at 3.
                      EXPECT_EQ(c.read("HRY.DAT").size(), 3 * 107u) << "nothing is written";
                      EXPECT_EQ(c.read("HRY.IDX"), " 3 \r\n");
                      EXPECT_TRUE(fsys::is_directory(c.path("temp.lst")));
                  },
                  false}));

// The catalogue's own names are refused for filing wherever the file lies; an entry filed under
// one all the same goes anywhere but over the catalogue's file, and can be removed.
INSTANTIATE_TEST_SUITE_P(
    CatalogueNames, WritingCommandsTest,
    ::testing::Values(
        WriteCase{"extract of an entry named like a catalogue file elsewhere",
                  oddEntryNamedLikeTheCounter,
                  {"extract", "GAMES", "hry.idx", "$D/out"},
                  0,
                  "",
                  kGames + "Odd\tX\tHRY.IDX\t1997-04-02\tC\tMORAK samples\n",
                  [](const SmallCatalogue& c) {
                      // The 0 comes from the archive member, while the catalogue's own HRY.IDX
                      // holds 4, so it is the entry and not the counter file that was copied out.
                      EXPECT_EQ(archivers::testing::readFile(c.sandbox.d() / "out" / "HRY.IDX"),
                                " 0 \r\n");
                  }},
        WriteCase{"remove of an entry named like a catalogue file",
                  oddEntryNamedLikeTheCounter,
                  {"remove", "GAMES", "hry.idx"},
                  0,
                  "",
                  kGames,
                  [](const SmallCatalogue& c) { EXPECT_EQ(c.read("HRY.IDX"), " 4 \r\n"); }},
        WriteCase{"add of a catalogue's name from elsewhere",
                  [](const SmallCatalogue& c) {
                      archivers::testing::writeFile(c.sandbox.d() / "SKUPINY.CIT", "GAMES\r\n");
                  },
                  {"add", "GAMES", "$D/SKUPINY.CIT"},
                  1,
                  "morak add: $D/SKUPINY.CIT: File name not allowed in MORAK.\n",
                  kGames},
        WriteCase{"add of an archiver link's name from elsewhere",
                  [](const SmallCatalogue& c) {
                      // In lower case, while the link on drive C: is PKUNZIP.EXE: the refused
                      // names are matched without regard to letter case.
                      archivers::testing::writeFile(c.sandbox.d() / "pkunzip.exe", "x\n");
                  },
                  {"add", "GAMES", "$D/pkunzip.exe", "--delete-original"},
                  1,
                  "morak add: $D/pkunzip.exe: File name not allowed in MORAK.\n",
                  kGames,
                  [](const SmallCatalogue& c) {
                      EXPECT_TRUE(fsys::exists(c.sandbox.d() / "pkunzip.exe"));
                  }},
        WriteCase{"add of a file named like the help",
                  [](const SmallCatalogue& c) {
                      // The counterpart to the refusals above: this name is not among those kept
                      // for the catalogue, so the file is added like any other.
                      archivers::testing::writeFile(c.sandbox.d() / "HELP.TXT", "my help\n");
                  },
                  {"add", "GAMES", "$D/HELP.TXT"},
                  0,
                  "",
                  kGames + "\t\tHELP.TXT\t\t\t\n"}));

}  // namespace
}  // namespace cli
