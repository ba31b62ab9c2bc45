/*
 * Exports groups of a small catalogue into a directory of the sandbox, then checks the names,
 * bytes and times found there against the catalogue's contents. One test carries an export through
 * import into an empty catalogue and exports it again, so that the two exports can be compared
 * file by file. A table of cases prepares obstacles in the target directory, runs the export and
 * inspects what is left. The last test covers command lines that must fail before the target
 * directory is made.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/Records.h"

// morak export, run as the real program on a small catalogue: the files of every listed entry
// in DIR/<base>/ with the time they were filed with, the headers beside them in DIR/<base>.tsv,
// and nothing replaced, followed or overwritten that was not asked for.

namespace cli {
namespace {

namespace fsys = std::filesystem;
using archivers::testing::readFile;
using archivers::testing::RunOptions;
using archivers::testing::ToolRun;
using archivers::testing::writeFile;
using testing::SmallCatalogue;

// First line of each exported .tsv. The expected files below are this line followed by the
// entries' lines in record order, the same lines that 'morak list' prints for the group.
const std::string kHeaders = "Description\tAuthor\tFilename\tDate\tLanguage\tOrigin\n";
const std::string kGuess = "Guess the number\tM. Novak\tGUESS.C\t1997-04-02\tC\tMORAK samples\n";
const std::string kHanoi =
    "Towers of Hanoi\tMorak Software Works\tHANOI.PAS\t1997-04-03\tPascal\tMORAK samples\n";

// A directory is read in no fixed order, so the names are sorted to be comparable. The sort goes
// by byte, which puts capitals first: HANOI.PAS comes before guess.c. Names inside subdirectories
// are not included.
[[nodiscard]] std::vector<std::string> Names(const fsys::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fsys::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ExportTest : public ::testing::Test {
protected:
    // Only a path: nothing creates it here. The export has to make this last directory itself, and
    // tests can tell from its absence that nothing was written.
    [[nodiscard]] fsys::path out() const { return catalogue.sandbox.d() / "out"; }

    SmallCatalogue catalogue;
};

TEST_F(ExportTest, WritesEveryEntrysFileAndTheHeadersBesideThem) {
    const ToolRun run = catalogue.morak({"export", "GAMES", out().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(out() / "HRY" / "GUESS.C"), SmallCatalogue::guess);
    EXPECT_EQ(readFile(out() / "HRY" / "HANOI.PAS"), SmallCatalogue::hanoi);
    // Comparing the whole file also shows that the removed entry, whose record is still in
    // HRY.DAT, gets no line.
    EXPECT_EQ(readFile(out() / "HRY.tsv"), kHeaders + kGuess + kHanoi);
    EXPECT_EQ(Names(out()), (std::vector<std::string>{"HRY", "HRY.tsv"}))
        << "nothing else, no temporary";
}

// The time a file was filed with comes back on the exported file.
TEST_F(ExportTest, TheFileGetsTheTimeItWasFiledWith) {
    const fsys::path tetris = catalogue.sandbox.d() / "TETRIS.C";
    writeFile(tetris, "/* falling */\n");
    // Years count from 1900 and months from 0, so this is 3 February 2001, 04:05:06 local time.
    // The -1 lets mktime work out daylight saving. The second is even because the DOS time in a
    // ZIP archive moves in steps of two seconds, and an odd one could come back changed.
    std::tm day{};
    day.tm_year = 101;
    day.tm_mon = 1;
    day.tm_mday = 3;
    day.tm_hour = 4;
    day.tm_min = 5;
    day.tm_sec = 6;
    day.tm_isdst = -1;
    // The first element is the access time, the second the modification time; only the second is
    // compared later. It has to be set before add runs, since that is when the file's time is
    // taken.
    const timespec times[2] = {{std::mktime(&day), 0}, {std::mktime(&day), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, tetris.c_str(), times, 0), 0);
    ASSERT_EQ(catalogue.morak({"add", "TEXT", tetris.string()}).status, 0);
    ASSERT_EQ(catalogue.morak({"export", "TEXT", out().string()}).status, 0);
    struct stat st {};
    ASSERT_EQ(::stat((out() / "TEXT" / "TETRIS.C").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(readFile(out() / "TEXT" / "PROCES.C"), SmallCatalogue::proces);
}

// What an export writes, imported into an empty catalogue: the same records (of the entries
// listed), the same members' bytes and times, the same listing.
TEST_F(ExportTest, ImportingAnExportGivesTheCatalogueBack) {
    ASSERT_EQ(catalogue.morak({"export", "--all", out().string()}).status, 0);
    const fsys::path empty = catalogue.sandbox.c() / "EMPTY";
    fsys::create_directory(empty);
    // An empty catalogue is the installed files without a filed entry. Subdirectories are passed
    // over, as copy_file works on regular files and would throw on a directory.
    for (const auto& entry : fsys::directory_iterator(MORAK_INSTALL_DIR)) {
        if (entry.is_regular_file()) {
            fsys::copy_file(entry.path(), empty / entry.path().filename());
        }
    }
    RunOptions there;
    there.cwd = empty;
    // Runs the same installed program with the other catalogue as its working directory. That
    // alone decides which catalogue a command works on, so catalogue.morak and inEmpty can be
    // compared line for line.
    const auto inEmpty = [&](const std::vector<std::string>& args) {
        return catalogue.sandbox.run(catalogue.installed.program().string(), args, there);
    };
    for (const char* base : {"HRY", "TEXT"}) {
        const ToolRun imported = inEmpty({"import", base, (out() / base).string(), "--headers",
                                          (out() / (std::string(base) + ".tsv")).string()});
        EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
        EXPECT_EQ(catalogue.morak({"list", base}).out, inEmpty({"list", base}).out) << base;
    }
    const std::string records = catalogue.read("HRY.DAT");
    // A record is 107 bytes. The original has three, at 0, 107 and 214, and the middle one is the
    // removed entry, so the imported file must be the first and third joined, 214 bytes in all.
    EXPECT_EQ(readFile(empty / "HRY.DAT"),
              records.substr(0, 107) + records.substr(2 * 107, 107))  // the removed GONE.C left out
        << "the same records";
    EXPECT_EQ(readFile(empty / "TEXT.DAT"), catalogue.read("TEXT.DAT"));
    const fsys::path again = catalogue.sandbox.d() / "again";
    // The second export is made from the imported catalogue and set against the first. A time or
    // byte lost on the way in or out would show here, even where the records agree.
    ASSERT_EQ(inEmpty({"export", "--all", again.string()}).status, 0);
    for (const char* file : {"HRY/GUESS.C", "HRY/HANOI.PAS", "TEXT/PROCES.C"}) {
        EXPECT_EQ(readFile(again / file), readFile(out() / file)) << file;
        EXPECT_EQ(fsys::last_write_time(again / file), fsys::last_write_time(out() / file)) << file;
    }
    EXPECT_EQ(readFile(again / "HRY.tsv"), readFile(out() / "HRY.tsv"));
    EXPECT_EQ(readFile(again / "TEXT.tsv"), readFile(out() / "TEXT.tsv"));
}

TEST_F(ExportTest, AllWritesEachGroupThatHasEntries) {
    const ToolRun run = catalogue.morak({"export", "--all", out().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Four names for some thirty groups: a group without entries gets neither a directory nor a
    // .tsv of headers alone.
    EXPECT_EQ(Names(out()), (std::vector<std::string>{"HRY", "HRY.tsv", "TEXT", "TEXT.tsv"}));
    EXPECT_EQ(readFile(out() / "TEXT.tsv"),
              kHeaders + "Řízení procesů\tJan Dvořák\tPROCES.C\t1999-12-31\tC\tMORAK samples\n");
}

// One obstacle and its outcome. The function before sets up the target directory and may be left
// empty; after is called without a check, so every case must supply it.
struct Refusal {
    std::string name;
    std::function<void(const SmallCatalogue&, const fsys::path& out)> before;
    std::vector<std::string> options;
    int status;
    std::string err;  // $O for the out directory
    std::function<void(const fsys::path& out)> after;
};

// Makes GoogleTest show a case by its name. The functions in the struct have no readable form of
// their own.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class ExportRefusalTest : public ::testing::TestWithParam<Refusal> {
protected:
    [[nodiscard]] fsys::path out() const { return catalogue.sandbox.d() / "out"; }
    SmallCatalogue catalogue;
};

TEST_P(ExportRefusalTest, SaysWhatItDidNotWrite) {
    const Refusal& r = GetParam();
    // Made in advance, unlike in ExportTest, because the functions in before put files and links
    // into it.
    fsys::create_directory(out());
    if (r.before) {
        r.before(catalogue, out());
    }
    std::vector<std::string> args{"export", "GAMES", out().string()};
    args.insert(args.end(), r.options.begin(), r.options.end());
    const ToolRun run = catalogue.morak(args);
    EXPECT_EQ(run.status, r.status);
    std::string err = r.err;
    // Puts the real directory in place of every $O, as its path is known only once the sandbox
    // exists. The search starts from the beginning again after each replacement, so it ends only
    // as long as the path itself contains no $O.
    for (std::size_t at = err.find("$O"); at != std::string::npos; at = err.find("$O")) {
        err.replace(at, 2, out().string());
    }
    EXPECT_EQ(run.err, err);
    // The checks above are EXPECTs, which do not stop the test, so the state of the directory is
    // examined even when the status or the message was wrong.
    r.after(out());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportRefusalTest,
    ::testing::Values(
        Refusal{
            "a file of that name is there",
            [](const SmallCatalogue&, const fsys::path& out) {
                fsys::create_directory(out / "HRY");
                // The name differs from the entry's GUESS.C only in case, and still counts as
                // taken. The message gives the name the export wanted to write.
                writeFile(out / "HRY" / "guess.c", "my own\n");
                writeFile(out / "HRY.tsv", "my own headers\n");
            },
            {},
            1,
            "morak export: $O/HRY/GUESS.C already exists (--force replaces it)\n"
            "morak export: $O/HRY.tsv already exists (--force replaces it)\n",
            [](const fsys::path& out) {
                EXPECT_EQ(readFile(out / "HRY" / "guess.c"), "my own\n");
                // One file in the way does not stop the group: HANOI.PAS is written beside it, and
                // status 1 tells that something was left out.
                EXPECT_EQ(Names(out / "HRY"), (std::vector<std::string>{"HANOI.PAS", "guess.c"}));
                EXPECT_EQ(readFile(out / "HRY" / "HANOI.PAS"), SmallCatalogue::hanoi);
                EXPECT_EQ(readFile(out / "HRY.tsv"), "my own headers\n");
            }},
        Refusal{"--force replaces them",
                [](const SmallCatalogue&, const fsys::path& out) {
                    fsys::create_directory(out / "HRY");
                    writeFile(out / "HRY" / "GUESS.C", "my own\n");
                    writeFile(out / "HRY.tsv", "my own headers\n");
                },
                {"--force"},
                0,
                "",
                [](const fsys::path& out) {
                    EXPECT_EQ(readFile(out / "HRY" / "GUESS.C"), SmallCatalogue::guess);
                    EXPECT_EQ(readFile(out / "HRY.tsv"), kHeaders + kGuess + kHanoi);
                }},
        Refusal{"a link in the folder's place is not followed",
                [](const SmallCatalogue& c, const fsys::path& out) {
                    fsys::create_directory(c.sandbox.root() / "elsewhere");
                    // Here --force is given and must not help: it replaces files, but a link in
                    // place of the group's directory stops the whole group, its .tsv included.
                    fsys::create_directory_symlink(c.sandbox.root() / "elsewhere", out / "HRY");
                },
                {"--force"},
                1,
                "morak export: $O/HRY: not a directory (a link is never followed); nothing of "
                "HRY written\n",
                [](const fsys::path& out) {
                    // The directory out lies in the sandbox's d(), so two steps up lead back to
                    // the root where before made the link's target.
                    EXPECT_TRUE(fsys::is_empty(out.parent_path().parent_path() / "elsewhere"));
                    EXPECT_FALSE(fsys::exists(out / "HRY.tsv"));
                }},
        Refusal{"a link in a file's place is replaced, never followed",
                [](const SmallCatalogue& c, const fsys::path& out) {
                    fsys::create_directory(out / "HRY");
                    writeFile(c.sandbox.root() / "theirs", "theirs\n");
                    fsys::create_symlink(c.sandbox.root() / "theirs", out / "HRY" / "GUESS.C");
                },
                {"--force"},
                0,
                "",
                [](const fsys::path& out) {
                    // Writing through the link would have changed this file. Its old contents,
                    // together with a plain file at GUESS.C, show that the link itself was
                    // replaced.
                    EXPECT_EQ(readFile(out.parent_path().parent_path() / "theirs"), "theirs\n");
                    EXPECT_FALSE(fsys::is_symlink(out / "HRY" / "GUESS.C"));
                    EXPECT_EQ(readFile(out / "HRY" / "GUESS.C"), SmallCatalogue::guess);
                }},
        Refusal{"two entries that would collide, and one without its file",
                [](const SmallCatalogue& c, const fsys::path&) {
                    // Two records are added behind the existing three, and the counter file goes
                    // from 3 to 5 to match. One has the name of an entry already there but for its
                    // case, the other names a file the archive does not hold.
                    c.write("HRY.DAT", c.read("HRY.DAT") +
                                           support::Record852("Again", "", "guess.c") +
                                           support::Record852("Lost", "", "LOST.C"));
                    c.write("HRY.IDX", " 5 \r\n");
                },
                {},
                1,
                "morak export: $O/HRY/guess.c: another entry of the group has this name; not "
                "written\n"
                "morak export: $O/HRY/LOST.C: HRY.ZIP holds no such file; not written\n",
                [](const fsys::path& out) {
                    // Of two entries with one name, the first in record order gets the file.
                    // Neither the second nor the one without a file has a line in the .tsv, which
                    // lists only what was written.
                    EXPECT_EQ(readFile(out / "HRY" / "GUESS.C"), SmallCatalogue::guess);
                    EXPECT_EQ(readFile(out / "HRY.tsv"), kHeaders + kGuess + kHanoi);
                }}));

TEST_F(ExportTest, ACommandLineNotUnderstood) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // A plain file where DIR should be, for the case that expects 'not a directory'.
    writeFile(catalogue.sandbox.d() / "file", "");
    const Case cases[] = {
        {{"export", "NOSUCH", out().string()},
         2,
         "morak export: no group 'NOSUCH' ('morak list' names them)\n"},
        {{"export", "--all", "GAMES", out().string()},
         2,
         "morak export: --all takes DIR alone: export --all DIR\n"},
        {{"export", out().string()},
         2,
         "morak export: too few arguments: export GROUP DIR, or export --all DIR\n"},
        {{"export", "GAMES", (catalogue.sandbox.d() / "file").string()},
         1,
         "morak export: " + (catalogue.sandbox.d() / "file").string() + ": not a directory\n"},
        {{"export", "GAMES", (catalogue.sandbox.d() / "no" / "such").string()},
         1,
         "morak export: " + (catalogue.sandbox.d() / "no" / "such").string() +
             ": Path not found\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = catalogue.morak(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[1];
        EXPECT_EQ(run.err, c.err);
        // No case may leave the target directory behind, not even those that name it in a faulty
        // command line. The cases share one catalogue, so a directory made by an earlier one would
        // fail the later ones too.
        EXPECT_FALSE(fsys::exists(out())) << c.args[1];
    }
}

}  // namespace
}  // namespace cli
