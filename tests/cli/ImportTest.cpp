/*
 * Runs the import command over a table of cases, each on a small catalogue and a set of source
 * files made anew. SetUp lays out the sources on drive D with a fixed date, and the test body
 * fills the real directory into the arguments and expected texts. It then compares status, output
 * and errors, lists the group, runs the case's own look at the archive or files, and ends with the
 * check command. A new case needs a row in the table, plus files in SetUp if the present ones do
 * not serve.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/SmallCatalogue.h"

// morak import, run as the real program on a small catalogue, over a table of sources: files
// named, a directory, a tree, names the catalogue cannot hold, duplicates within the import and
// against the group, a headers file with columns missing, a row too long and one without its
// file. Each case: the status, the lines said, GAMES listed afterwards, and the catalogue
// whole.

namespace cli {
namespace {

namespace fsys = std::filesystem;
using archivers::testing::readFile;
using archivers::testing::ToolRun;
using archivers::testing::writeFile;
using testing::SmallCatalogue;

// Lines as list prints them: description, author, file name, date, language and origin, with tabs
// between. These two entries are in the catalogue before an import.
const std::string kGuess = "Guess the number\tM. Novak\tGUESS.C\t1997-04-02\tC\tMORAK samples\n";
const std::string kHanoi =
    "Towers of Hanoi\tMorak Software Works\tHANOI.PAS\t1997-04-03\tPascal\tMORAK samples\n";
// Objects in one source file are initialised in the order written, so kGuess and kHanoi must stand
// above this line, and kDay above the lines that use it.
const std::string kGames = kGuess + kHanoi;
// What the files say of themselves; the catalogue's date form is day-month-year.
const std::string kDay = "3-2-2001";
// The two tabs together are an empty author and the tab before the line end an empty origin;
// neither is known from the file itself.
const std::string kTetris = "Falling blocks\t\tTETRIS.C\t" + kDay + "\tC\t\n";
const std::string kHanoi2 = "Towers again\t\tHANOI2.PAS\t" + kDay + "\tPascal\t\n";
const std::string kOne = "One\t\tONE.ASM\t" + kDay + "\tAssembler\t\n";
const std::string kTwo = "Two\t\tTWO.SH\t" + kDay + "\tShell\t\n";
const std::string kThree = "Three\t\tTHREE.C\t" + kDay + "\tC\t\n";

// One import and what must be true after it. The table is built before a sandbox exists, so paths
// are written with $D and filled in when the test runs.
struct ImportCase {
    std::string name;
    std::vector<std::string> args;  // after "import"; $D stands for drive D's directory
    int status;
    std::string out;  // $D as in args
    std::string err;
    std::string games;  // morak list GAMES afterwards
    // Looks further than the listing, at the index, the archive or the originals; left empty, it
    // is skipped.
    std::function<void(const SmallCatalogue&)> after = {};
};

void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest makes a new fixture object for each case, so the catalogue and the sources start
// fresh and no case sees what another filed.
class ImportTest : public ::testing::TestWithParam<ImportCase> {
protected:
    void SetUp() override {
        source("src/TETRIS.C", "/* Falling blocks */\nint main(void) { return 0; }\n");
        source("src/HANOI2.PAS", "{ Towers again }\nprogram H;\n");
        // Matches the catalogue's GUESS.C once case is ignored; its different text lets a case
        // tell whether the archived file was replaced.
        source("src/guess.c", "another guess\n");
        // ess.c is the tail of GUESS.C, and the check for a name already held finds it there and
        // refuses it.
        source("src/ess.c", "a name inside GUESS.C\n");
        // The next two names break the catalogue's rules: one holds a blank, the other has 14
        // characters where 12 are allowed.
        source("src/a b.c", "x\n");
        source("src/LONGERTHAN12.C", "x\n");
        source("flat/ONE.ASM", "; One\n");
        source("flat/TWO.SH", "#!/bin/sh\n# Two\n");
        source("flat/sub/THREE.C", "// Three\n");
        // Two files in different folders whose names differ only in case: a tree import meets both
        // and can file neither.
        source("twice/A/UTIL.C", "/* one */\n");
        source("twice/B/util.c", "/* two */\n");
        source("twice/MAIN.C", "/* main */\n");
        fsys::create_directory(d() / "links");
        fsys::create_symlink(d() / "src" / "TETRIS.C", d() / "links" / "LINKED.C");
        // Opening a FIFO to read waits for a writer, so the import has to recognise it by its
        // type, or the run would hang.
        ASSERT_EQ(::mkfifo((d() / "links" / "PIPE.C").c_str(), 0600), 0);
        fsys::create_directory(d() / "empty");
        writeFile(d() / "headers.tsv",
                  "Filename\tDescription\tAuthor\n"
                  "TETRIS.C\tTetris, the falling blocks of many shapes\tA. Pajitnov\n"
                  "hanoi2.pas\tTowers\tMe\textra\n"
                  "MISSING.C\tnone\tnobody\n");
    }
    // Returns nothing because ASSERT_EQ needs a void function; a failure leaves this helper, not
    // SetUp.
    void source(const std::string& relative, const std::string& bytes) const {
        const fsys::path path = d() / relative;
        fsys::create_directories(path.parent_path());
        writeFile(path, bytes);
        std::tm day{};
        // 101 years after 1900, month 1 counted from 0, day 3: this is 3 February 2001, the date
        // in kDay.
        day.tm_year = 101;
        day.tm_mon = 1;
        day.tm_mday = 3;
        day.tm_hour = 12;
        // Lets mktime work out whether daylight saving applies on that day.
        day.tm_isdst = -1;
        const std::time_t when = std::mktime(&day);
        const timespec times[2] = {{when, 0}, {when, 0}};
        // Has to follow the write, which would set the modification time to now. Both the access
        // and the modification time are set.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    [[nodiscard]] fsys::path d() const { return catalogue.sandbox.d(); }
    // Replaces each $D in turn, starting again from the front after a replacement. This relies on
    // the directory's own path not containing $D, as the loop would then not end.
    [[nodiscard]] std::string placed(std::string text) const {
        for (std::size_t at = text.find("$D"); at != std::string::npos; at = text.find("$D")) {
            text.replace(at, 2, d().string());
        }
        return text;
    }

    SmallCatalogue catalogue;
};

TEST_P(ImportTest, SaysWhatBecameOfEachFile) {
    const ImportCase& c = GetParam();
    std::vector<std::string> args{"import"};
    // Arguments go through the same substitution as the expected texts, so a path the program
    // echoes matches exactly.
    for (const std::string& arg : c.args) {
        args.push_back(placed(arg));
    }
    const ToolRun run = catalogue.morak(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, placed(c.out));
    EXPECT_EQ(run.err, placed(c.err));
    // Listed by a separate run, so it shows what the import left on disk and not what it said it
    // did.
    EXPECT_EQ(catalogue.morak({"list", "GAMES"}).out, c.games);
    if (c.after) {
        c.after(catalogue);
    }
    // Comes last and in refused cases too: an import that files nothing must also leave a
    // catalogue that passes its own check.
    const ToolRun check = catalogue.morak({"check"});
    EXPECT_EQ(check.status, 0) << check.out;
}

// Reads a file's bytes straight from the group's archive, without the program. A missing member
// gives "(none)", so its absence can be compared like any content.
[[nodiscard]] std::string Member(const SmallCatalogue& c, const std::string& name) {
    return archivers::testing::memberData(c.path("HRY.ZIP"), name).value_or("(none)");
}

// Status 0 means that nothing was refused, 1 that a file was refused, none was found or the
// headers file could not be used, and 2 that the group does not exist. Without --partial one
// refusal holds back the rest: in twice, MAIN.C is good but stays unfiled because of the two
// UTIL.C files. With it MAIN.C is filed and the status is still 1. Refused files are said before
// filed ones, so HANOI2.PAS precedes TETRIS.C in the headers case though it was named second.
INSTANTIATE_TEST_SUITE_P(
    Sources, ImportTest,
    ::testing::Values(
        ImportCase{"files named",
                   {"GAMES", "$D/src/TETRIS.C", "$D/src/HANOI2.PAS"},
                   0,
                   "$D/src/TETRIS.C\tfiled\n$D/src/HANOI2.PAS\tfiled\n",
                   "",
                   kGames + kTetris + kHanoi2,
                   [](const SmallCatalogue& c) {
                       // The index reads 3 while the group has its two first entries, as the
                       // refused and dry runs show; two more filed make it 5.
                       EXPECT_EQ(c.read("HRY.IDX"), " 5 \r\n");
                       // The comment that gave the description stays in the archived copy; the
                       // file is stored unchanged.
                       EXPECT_EQ(Member(c, "HANOI2.PAS"), "{ Towers again }\nprogram H;\n");
                       // Without --delete-original the source stays where it was.
                       EXPECT_TRUE(fsys::exists(c.sandbox.d() / "src" / "TETRIS.C"));
                   }},
        ImportCase{"a directory: the files directly in it",
                   {"hry", "$D/flat/"},
                   0,
                   "$D/flat/ONE.ASM\tfiled\n$D/flat/TWO.SH\tfiled\n",
                   "",
                   kGames + kOne + kTwo},
        ImportCase{"a tree",
                   {"GAMES", "--recursive", "$D/flat"},
                   0,
                   "$D/flat/ONE.ASM\tfiled\n$D/flat/TWO.SH\tfiled\n$D/flat/sub/THREE.C\tfiled\n",
                   "",
                   kGames + kOne + kTwo + kThree},
        ImportCase{"one name in two folders",
                   {"GAMES", "--recursive", "$D/twice"},
                   1,
                   "$D/twice/A/UTIL.C\tnot filed: the import has another file of this name, "
                   "$D/twice/B/util.c\n"
                   "$D/twice/B/util.c\tnot filed: the import has another file of this name, "
                   "$D/twice/A/UTIL.C\n"
                   "$D/twice/MAIN.C\tnot filed: other files cannot be, and --partial is not "
                   "given\n",
                   "",
                   kGames},
        ImportCase{"one name in two folders, the rest filed",
                   {"GAMES", "--recursive", "--partial", "$D/twice"},
                   1,
                   "$D/twice/A/UTIL.C\tnot filed: the import has another file of this name, "
                   "$D/twice/B/util.c\n"
                   "$D/twice/B/util.c\tnot filed: the import has another file of this name, "
                   "$D/twice/A/UTIL.C\n"
                   "$D/twice/MAIN.C\tfiled\n",
                   "",
                   kGames + "main\t\tMAIN.C\t" + kDay + "\tC\t\n"},
        ImportCase{"a name the group holds",
                   {"GAMES", "$D/src/guess.c", "$D/src/TETRIS.C"},
                   1,
                   "$D/src/guess.c\tnot filed: File GUESS.C already in MORAK.\n"
                   "$D/src/TETRIS.C\tnot filed: other files cannot be, and --partial is not "
                   "given\n",
                   "",
                   kGames,
                   [](const SmallCatalogue& c) { EXPECT_EQ(c.read("HRY.IDX"), " 3 \r\n"); }},
        ImportCase{"a name inside one the group's archive holds, as add's check finds it",
                   {"GAMES", "$D/src/ess.c", "$D/src/TETRIS.C", "--partial"},
                   1,
                   "$D/src/ess.c\tnot filed: File ESS.C already in MORAK.\n"
                   "$D/src/TETRIS.C\tfiled\n",
                   "",
                   kGames + kTetris},
        ImportCase{"a name the group holds, the rest filed",
                   {"GAMES", "$D/src/guess.c", "$D/src/TETRIS.C", "--partial"},
                   1,
                   "$D/src/guess.c\tnot filed: File GUESS.C already in MORAK.\n"
                   "$D/src/TETRIS.C\tfiled\n",
                   "",
                   kGames + kTetris,
                   [](const SmallCatalogue& c) {
                       // The refused guess.c holds other text, so this shows that --partial did
                       // not let it replace the archived file.
                       EXPECT_EQ(Member(c, "GUESS.C"), SmallCatalogue::guess);
                   }},
        ImportCase{
            "names the catalogue cannot hold, and what is no file",
            {"GAMES", "$D/src/a b.c", "$D/src/LONGERTHAN12.C", "$D/links", "HRY.IDX", "$D/none.c"},
            1,
            "$D/links/LINKED.C\tnot filed: a symbolic link\n"
            "$D/links/PIPE.C\tnot filed: a FIFO\n"
            "$D/none.c\tnot filed: File not found\n"
            "$D/src/a b.c\tnot filed: File name not allowed in MORAK.\n"
            "$D/src/LONGERTHAN12.C\tnot filed: File name not allowed in MORAK. (over 12 "
            "characters)\n"
            "HRY.IDX\tnot filed: File name not allowed in MORAK. (a name of the "
            "catalogue's own)\n",
            "",
            kGames},
        ImportCase{"a headers file: a column left out, a row too long, a row without its file",
                   {"GAMES", "$D/src/TETRIS.C", "$D/src/HANOI2.PAS", "--headers", "$D/headers.tsv",
                    "--origin", "Web", "--author", "not used", "--partial"},
                   1,
                   "$D/headers.tsv:4\tnot filed: no file of the import is named MISSING.C\n"
                   "$D/src/HANOI2.PAS\tnot filed: line 3 of the headers file has 4 columns, its "
                   "first line names 3\n"
                   "$D/src/TETRIS.C\tfiled; description cut to 30 characters\n",
                   "",
                   kGames + "Tetris, the falling blocks of\tA. Pajitnov\tTETRIS.C\t" + kDay +
                       "\tC\tWeb\n"},
        ImportCase{"a dry run",
                   {"GAMES", "$D/flat", "--dry-run", "--author", "Me"},
                   0,
                   "$D/flat/ONE.ASM\twould be filed\tOne\tMe\tONE.ASM\t" + kDay +
                       "\tAssembler\t\n"
                       "$D/flat/TWO.SH\twould be filed\tTwo\tMe\tTWO.SH\t" +
                       kDay + "\tShell\t\n",
                   "",
                   kGames,
                   [](const SmallCatalogue& c) {
                       // A dry run prints the header fields it would write, but the index keeps
                       // its 3 and the archive gains no member.
                       EXPECT_EQ(c.read("HRY.IDX"), " 3 \r\n");
                       EXPECT_EQ(Member(c, "ONE.ASM"), "(none)");
                   }},
        ImportCase{"the originals deleted once all are filed",
                   {"GAMES", "$D/flat", "--delete-original"},
                   0,
                   "$D/flat/ONE.ASM\tfiled; deleted\n$D/flat/TWO.SH\tfiled; deleted\n",
                   "",
                   kGames + kOne + kTwo,
                   [](const SmallCatalogue& c) {
                       EXPECT_FALSE(fsys::exists(c.sandbox.d() / "flat" / "ONE.ASM"));
                       EXPECT_FALSE(fsys::exists(c.sandbox.d() / "flat" / "TWO.SH"));
                       // Not part of the import, since --recursive was not given, so it must
                       // outlive the deletion of the files beside it.
                       EXPECT_TRUE(fsys::exists(c.sandbox.d() / "flat" / "sub" / "THREE.C"));
                       // With the original gone the archive holds the copy, so its bytes are
                       // compared in full.
                       EXPECT_EQ(Member(c, "TWO.SH"), "#!/bin/sh\n# Two\n");
                   }},
        ImportCase{"nothing to import",
                   {"GAMES", "$D/empty"},
                   1,
                   "",
                   "morak import: no file to import\n",
                   kGames},
        ImportCase{"a group that does not exist",
                   {"NOSUCH", "$D/flat"},
                   2,
                   "",
                   "morak import: no group 'NOSUCH' ('morak list' names them)\n",
                   kGames},
        ImportCase{"a headers file that names no file column",
                   {"GAMES", "$D/flat", "--headers", "$D/flat/ONE.ASM"},
                   1,
                   "",
                   "morak import: $D/flat/ONE.ASM: its first line names a column '; One', which "
                   "is none of Description, Author, Filename, Date, Language and Origin; nothing "
                   "filed\n",
                   kGames}));

}  // namespace
}  // namespace cli
