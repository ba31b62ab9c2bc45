#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "dos/DosError.h"
#include "tests/catalog/TempDrive.h"
#include "tests/support/ChildProcess.h"

namespace catalog {
namespace {

using testing::TempDrive;

struct LineCase {
    const char* what;
    dos::CommandLine line;
    std::string expected;  // the program, each argument and the list file, between bars
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// LineCase; without it a failing case would be shown as raw bytes instead of its description.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

// A bar closes each word, so blanks inside a word can be told from the gap between two words: a
// path with blanks shows as one stretch between bars. An empty argument would show as two bars
// side by side.
[[nodiscard]] std::string Shown(const dos::CommandLine& line) {
    std::string shown = line.program + "|";
    for (const std::string& argument : line.arguments) {
        shown += argument + "|";
    }
    return shown + "> " + line.redirectTo;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, GivesEachWordAsItIs) {
    EXPECT_EQ(Shown(GetParam().line), GetParam().expected);
}

// Member names come padded with blanks to twelve characters, as in "TETRIS.C    " (8 + 4). Only
// the blanks at the end go: "MY FILE.C   " becomes "MY FILE.C", and "ABCDEFGH.PAS" fills all
// twelve and stays as it is. Extracting sends -o unless ExistingFile::keep is given, viewing sends
// neither -o nor a target directory, and an empty group gives no word at all rather than an empty
// one.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        LineCase{"add", PkzipAddLine("HRY", "C:\\SRC\\TETRIS.C"),
                 "pkzip|-a|HRY|C:\\SRC\\TETRIS.C|> temp.lst"},
        LineCase{"remove", PkzipDeleteLine("HRY", "TETRIS.C    "),
                 "pkzip|-d|HRY|TETRIS.C|> temp.lst"},
        LineCase{"extract", PkunzipExtractLine("HRY", "TETRIS.C    ", "D:\\OUT\\"),
                 "PKUNZIP|-e|-o|HRY|TETRIS.C|D:\\OUT\\|> list.lst"},
        LineCase{"extract, keeping a file of that name",
                 PkunzipExtractLine("HRY", "TETRIS.C    ", "/home/u/out/", ExistingFile::keep),
                 "PKUNZIP|-e|HRY|TETRIS.C|/home/u/out/|> list.lst"},
        LineCase{"view", PkunzipViewLine("HRY", "TETRIS.C    "),
                 "PKUNZIP|-e|HRY|TETRIS.C|> list.lst"},
        LineCase{"view of a full name", PkunzipViewLine("GRAFIKA", "ABCDEFGH.PAS"),
                 "PKUNZIP|-e|GRAFIKA|ABCDEFGH.PAS|> list.lst"},
        LineCase{"a foreign name with a blank stays one word",
                 PkzipDeleteLine("HRY", "MY FILE.C   "), "pkzip|-d|HRY|MY FILE.C|> temp.lst"},
        LineCase{"a path with blanks stays one word", PkzipAddLine("HRY", "C:\\MY  FILES\\X.C"),
                 "pkzip|-a|HRY|C:\\MY  FILES\\X.C|> temp.lst"},
        LineCase{"duplicate check", UkazLine("HRY"), "Ukaz|HRY|> list.lst"},
        LineCase{"unknown group", PkunzipExtractLine("", "A.C         ", "C:\\"),
                 "PKUNZIP|-e|-o|A.C|C:\\|> list.lst"}));

// Fake helpers: each notes its arguments in args.txt of the current directory, prints a line
// and ends with the status asked for.
class ArchiverRunTest : public TempDrive {
protected:
    // The shell's printf repeats its format for each argument, so every word is noted with a bar
    // behind it. The words go to args.txt and not to standard output, because that is what the run
    // sends to the list file, which is deleted before a test could read it.
    void fakeProgram(std::string_view name, int status) const {
        standIn(name,
                "printf '%s|' \"$@\" > args.txt\necho done\nexit " + std::to_string(status) + "\n");
    }
    [[nodiscard]] std::string arguments() const { return readFile("args.txt"); }
};

TEST_F(ArchiverRunTest, AddRunsPkzipAndDeletesTempList) {
    fakeProgram("pkzip", 0);
    EXPECT_TRUE(RunAdd(fs(), helpers(), "HRY", "C:\\SRC\\TETRIS.C").ok());
    EXPECT_EQ(arguments(), "-a|HRY|C:\\SRC\\TETRIS.C|");
    EXPECT_FALSE(exists("temp.lst"));
}

TEST_F(ArchiverRunTest, RemoveGivesTheMemberWithoutItsBlanks) {
    fakeProgram("pkzip", 0);
    EXPECT_TRUE(RunRemove(fs(), helpers(), "HRY", "TETRIS.C    ").ok());
    EXPECT_EQ(arguments(), "-d|HRY|TETRIS.C|");
    EXPECT_FALSE(exists("temp.lst"));
}

TEST_F(ArchiverRunTest, ExtractAndViewDeleteTheListUnderTheOtherCase) {
    fakeProgram("pkunzip", 0);
    // ExistingFile is left out here, and -o among the words noted shows that replacing a file of
    // that name is the default.
    EXPECT_TRUE(RunExtract(fs(), helpers(), "HRY", "TETRIS.C    ", "C:\\OUT\\").ok());
    EXPECT_EQ(arguments(), "-e|-o|HRY|TETRIS.C|C:\\OUT\\|");
    EXPECT_FALSE(exists("list.lst"));

    EXPECT_TRUE(RunView(fs(), helpers(), "HRY", "TETRIS.C    ").ok());
    EXPECT_EQ(arguments(), "-e|HRY|TETRIS.C|");
    EXPECT_FALSE(exists("list.lst"));
}

TEST_F(ArchiverRunTest, AHostPathWithBlanksStaysOneArgument) {
    fakeProgram("pkzip", 0);
    fakeProgram("pkunzip", 0);
    // Two blanks in a row are the harder case: a line joined and split again would arrive as C:\MY
    // and FILES\X.C, and one that was split and rejoined would lose a blank.
    EXPECT_TRUE(RunAdd(fs(), helpers(), "HRY", "C:\\MY  FILES\\X.C").ok());
    EXPECT_EQ(arguments(), "-a|HRY|C:\\MY  FILES\\X.C|");
    EXPECT_TRUE(RunExtract(fs(), helpers(), "HRY", "X.C         ", "D:\\NEW FOLDER\\").ok());
    EXPECT_EQ(arguments(), "-e|-o|HRY|X.C|D:\\NEW FOLDER\\|");
    EXPECT_FALSE(exists("list.lst"));
}

// The words reach the program as they are: nothing of a path is ever read as a redirection.
TEST_F(ArchiverRunTest, APathWithARedirectionSignIsOneWordToo) {
    fakeProgram("pkzip", 0);
    EXPECT_TRUE(RunAdd(fs(), helpers(), "HRY", "C:\\A>B.C").ok());
    EXPECT_EQ(arguments(), "-a|HRY|C:\\A>B.C|");
    // Taken as a redirection, the sign would have cut the word to C:\A and sent the program's
    // output to a file B.C here.
    EXPECT_FALSE(exists("B.C"));
    EXPECT_FALSE(exists("temp.lst"));
}

TEST_F(ArchiverRunTest, FailedRunGivesItsStatusAndStillDeletesTheList) {
    // The two statuses differ so that one taken from the wrong program would show.
    fakeProgram("pkzip", 3);
    fakeProgram("pkunzip", 9);
    EXPECT_EQ(RunAdd(fs(), helpers(), "HRY", "C:\\A.C").status, 3);
    EXPECT_EQ(RunRemove(fs(), helpers(), "HRY", "A.C         ").status, 3);
    EXPECT_FALSE(exists("temp.lst"));
    EXPECT_EQ(RunExtract(fs(), helpers(), "HRY", "A.C         ", "C:\\").status, 9);
    EXPECT_EQ(RunView(fs(), helpers(), "HRY", "A.C         ").status, 9);
    EXPECT_FALSE(exists("list.lst"));
}

TEST_F(ArchiverRunTest, MissingProgramIsAFailedRun) {
    EXPECT_EQ(RunAdd(fs(), helpers(), "HRY", "C:\\A.C").notStarted, dos::ErrorCode::FileNotFound);
    EXPECT_EQ(RunView(fs(), helpers(), "HRY", "A.C         ").notStarted,
              dos::ErrorCode::FileNotFound);
    EXPECT_FALSE(exists("temp.lst"));
    EXPECT_FALSE(exists("list.lst"));
}

TEST_F(ArchiverRunTest, MissingListFileIsNoError) {
    // The script removes its own output file while it is still open, which Unix allows. The run
    // then finds nothing to delete afterwards, and that must not turn a successful add into a
    // failed one.
    standIn("pkzip", "rm -f temp.lst\n");
    EXPECT_TRUE(RunAdd(fs(), helpers(), "HRY", "C:\\A.C").ok());
    EXPECT_FALSE(exists("temp.lst"));
}

// Each run of the catalogue, as a table names them.
struct RunKind {
    const char* what;
    const char* helper;
    // The name at which a test puts something in the way before the run.
    const char* listFile;
    // Gives an ArchiverRun for the listing too, so that a test can judge all the kinds by the same
    // members.
    std::function<ArchiverRun(const dos::FileSystem&, const Helpers&)> run;
};

const RunKind kRuns[] = {
    {"add", "pkzip", "temp.lst",
     [](const dos::FileSystem& fs, const Helpers& h) { return RunAdd(fs, h, "HRY", "C:\\A.C"); }},
    {"remove", "pkzip", "temp.lst",
     [](const dos::FileSystem& fs, const Helpers& h) { return RunRemove(fs, h, "HRY", "A.C"); }},
    {"extract", "pkunzip", "list.lst",
     [](const dos::FileSystem& fs, const Helpers& h) {
         return RunExtract(fs, h, "HRY", "A.C", "C:\\OUT\\");
     }},
    {"view", "pkunzip", "list.lst",
     [](const dos::FileSystem& fs, const Helpers& h) { return RunView(fs, h, "HRY", "A.C"); }},
    {"listing", "ukaz", "list.lst",
     [](const dos::FileSystem& fs, const Helpers& h) {
         ArchiverRun run;
         try {
             (void)ListArchive(fs, h, "HRY");
         } catch (const dos::DosError& e) {
             // Only the error's code is carried over, not its text, so a test that compares
             // reasons has to leave the listing out.
             run.notStarted = e.code();
         }
         return run;
     }},
};

// Programs named like the archivers in the catalogue directory, on drive C: (where the start
// looks for them) and first on the host PATH: another user may have put any of them there.
// Only the installation's helpers run.
TEST_F(ArchiverRunTest, OnlyTheHelpersRunWhateverIsPlantedElsewhere) {
    const std::filesystem::path hostBin = root() / "hostbin";
    std::filesystem::create_directory(hostBin);
    // The names come in several spellings because the host may tell upper from lower case, and a
    // search for a program could try any of them.
    const std::vector<std::filesystem::path> plants = {
        hostPath("pkzip"),   hostPath("PKZIP.EXE"), hostPath("pkunzip"),  hostPath("PKUNZIP.COM"),
        hostPath("Ukaz"),    hostPath("UKAZ.EXE"),  root() / "PKZIP.EXE", root() / "PKUNZIP.EXE",
        root() / "UKAZ.EXE", hostBin / "pkzip",     hostBin / "pkunzip",  hostBin / "ukaz",
    };
    for (const std::filesystem::path& plant : plants) {
        // writeFile takes names relative to the catalogue directory, so a plant outside it is
        // reached through its parent: the one on drive C: becomes ../PKZIP.EXE.
        writeFile(plant.lexically_relative(hostPath("")).string(),
                  "#!/bin/sh\ntouch PLANTED\nexit 0\n");
        // Without the execute bit a plant that was chosen would merely fail to start, and no
        // PLANTED file would give it away.
        std::filesystem::permissions(plant, std::filesystem::perms(0755));
    }
    // Copied into a string because the setenv that follows may invalidate what getenv returned.
    // The old value stays behind hostBin, so that the scripts still find commands such as touch,
    // and is put back at the end because the environment is shared by every later test in this
    // process.
    const std::string path = ::getenv("PATH");
    ::setenv("PATH", (hostBin.string() + ":" + path).c_str(), 1);
    for (const char* helper : {"pkzip", "pkunzip", "ukaz"}) {
        fakeProgram(helper, 0);
    }
    for (const RunKind& kind : kRuns) {
        // A file left by the kind before would pass for proof that this helper ran. Removing one
        // that is not there is no error.
        std::filesystem::remove(hostPath("args.txt"));
        EXPECT_TRUE(kind.run(fs(), helpers()).ok()) << kind.what;
        EXPECT_TRUE(exists("args.txt")) << kind.what << ": the helper did not run";
        EXPECT_FALSE(exists("PLANTED")) << kind.what << ": a planted program ran";
    }
    ::setenv("PATH", path.c_str(), 1);
}

// What another user may leave at a list file's name: the run never follows it or waits on it,
// and the list file it makes is gone afterwards. A directory there keeps the run from starting,
// says so, and stays.
TEST_F(ArchiverRunTest, WhateverLiesAtAListFileNameIsNeverFollowed) {
    struct Plant {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Lies beside the catalogue directory, which is why the test writes and reads it as
    // ../keep.txt.
    const std::filesystem::path outside = root() / "keep.txt";
    // Each plant catches another mistake in opening the list file: writing through the first link
    // would change keep.txt, creating through the second would make made.txt, and opening a FIFO
    // for writing would wait for a reader, so that the test would hang rather than fail.
    const Plant plants[] = {
        {"a link to a file outside",
         [&](const std::filesystem::path& at) { std::filesystem::create_symlink(outside, at); }},
        {"a link to a new name outside",
         [&](const std::filesystem::path& at) {
             // The target does not exist, so an open that follows links and creates files would
             // make it.
             std::filesystem::create_symlink(root() / "made.txt", at);
         }},
        {"a FIFO",
         [](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }},
        {"a file a killed run left",
         [](const std::filesystem::path& at) { std::ofstream(at) << "stale listing\n"; }},
    };
    standIn("pkzip", "echo done\n");
    standIn("pkunzip", "echo done\n");
    standIn("ukaz", "echo A.C\n");
    for (const RunKind& kind : kRuns) {
        for (const Plant& plant : plants) {
            SCOPED_TRACE(std::string(kind.what) + ", " + plant.what);
            // Written anew for each plant, so that damage done in one round is not reported again
            // in the next.
            writeFile("../keep.txt", "the user's own\n");
            plant.make(hostPath(kind.listFile));
            EXPECT_TRUE(kind.run(fs(), helpers()).ok());
            EXPECT_EQ(readFile("../keep.txt"), "the user's own\n");
            EXPECT_FALSE(std::filesystem::exists(root() / "made.txt"));
            // symlink_status looks at the name itself. A plain exists on the path would follow a
            // link and report a dangling one as absent, though it still lay there.
            EXPECT_FALSE(
                std::filesystem::exists(std::filesystem::symlink_status(hostPath(kind.listFile))));
        }
        SCOPED_TRACE(std::string(kind.what) + ", a directory");
        // This works only if the runs above left the name free: create_directory throws when
        // something other than a directory is in its place.
        std::filesystem::create_directory(hostPath(kind.listFile));
        // A file inside shows that the directory was neither emptied nor replaced.
        writeFile(std::string(kind.listFile) + "/inside", "stays");
        const ArchiverRun run = kind.run(fs(), helpers());
        EXPECT_EQ(run.notStarted, dos::ErrorCode::PathFileAccessError);
        // The listing comes through the adapter in kRuns, which fills in the code but no reason.
        if (std::string(kind.what) != "listing") {
            EXPECT_EQ(run.reason,
                      std::string(kind.listFile) + " is a directory: Path/File access error");
        }
        EXPECT_EQ(readFile(std::string(kind.listFile) + "/inside"), "stays");
        // The kinds share their list files, add and remove using temp.lst and the other three
        // list.lst, so a directory left here would stop the next kind as well.
        std::filesystem::remove_all(hostPath(kind.listFile));
    }
}

// An operation asks first whether its archiver could start, so that a directory at its list
// file's name stops it before anything is written.
TEST_F(ArchiverRunTest, ARunIsBlockedOnlyByADirectoryInItsListFilesPlace) {
    EXPECT_FALSE(BlockedRun(fs(), PkzipAddLine("HRY", "C:\\A.C")));
    // A plain file does not block, since the run itself clears away what an earlier one left.
    writeFile("temp.lst", "left\n");
    EXPECT_FALSE(BlockedRun(fs(), PkzipAddLine("HRY", "C:\\A.C")));
    std::filesystem::remove(hostPath("temp.lst"));
    // Made in upper case while the command line says temp.lst: the name is matched whatever its
    // case, and the reason below gives it as it stands on the disk.
    std::filesystem::create_directory(hostPath("TEMP.LST"));
    // Another command than above but the same list file, which is what decides.
    const std::optional<ArchiverRun> blocked = BlockedRun(fs(), PkzipDeleteLine("HRY", "A.C"));
    ASSERT_TRUE(blocked);
    EXPECT_FALSE(blocked->ok());
    EXPECT_EQ(blocked->reason, "TEMP.LST is a directory: Path/File access error");
    EXPECT_FALSE(BlockedRun(fs(), UkazLine("HRY"))) << "its list file is another";
}

// A catalogue this user may only read: the runs that read it still work, their list files in a
// private directory of the user's that goes with them; the catalogue directory is untouched.
TEST_F(ArchiverRunTest, ListFilesOfAReadOnlyCatalogueGoToAPrivatePlace) {
    // Permission bits do not hold back root, so the runs have to be made as an ordinary user, and
    // the test is skipped where such a user cannot reach the drive.
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(root())) {
        GTEST_SKIP() << *why;
    }
    std::filesystem::create_directory(root() / "OUT");
    std::filesystem::create_directory(root() / "TMP");
    // Makes the script note where its own output goes. Within $(...) standard output is a pipe,
    // but $$ is still the script's process, so /proc/$$/fd/1 names the list file. The quote opened
    // before the OUT path is closed by the text added for each helper below.
    const std::string whereTo =
        "where=$(readlink /proc/$$/fd/1)\necho \"$where\" > '" + (root() / "OUT").string();
    standIn("ukaz", whereTo + "/ukaz.where'\necho HANOI.PAS\n");
    standIn("pkunzip", whereTo + "/pkunzip.where'\necho done\n");
    writeFile("HRY.DAT", "");
    // Reading and entering stay allowed, writing does not. This comes after all the files are in
    // place, because nothing can be made here from now on.
    std::filesystem::permissions(hostPath(""), std::filesystem::perms(0555));
    // The result comes back as the returned string, and the variables set inside stay with the
    // child. XDG_RUNTIME_DIR is cleared so that TMPDIR alone can decide where the private
    // directory goes.
    const std::string report = support::RunInChild(
        [&] {
            ::setenv("TMPDIR", (root() / "TMP").c_str(), 1);
            ::unsetenv("XDG_RUNTIME_DIR");
            std::string said =
                RunDuplicateCheck(fs(), helpers(), "HRY", "hanoi.pas") ? "filed" : "not filed";
            said += RunExtract(fs(), helpers(), "HRY", "HANOI.PAS", (root() / "OUT/").string()).ok()
                        ? "|extracted"
                        : "|not extracted";
            return said;
        },
        {root(), std::nullopt});
    // Given back before the checks, since without write permission on the directory the files in
    // it could not be deleted when the test is over.
    std::filesystem::permissions(hostPath(""), std::filesystem::perms(0755));
    EXPECT_EQ(report, "filed|extracted");
    for (const std::string helper : {"ukaz", "pkunzip"}) {
        // The note ends with the line feed of echo, which is cut off before it is used as a path.
        std::string where = readFile("../OUT/" + helper + ".where");
        const std::filesystem::path list(where.substr(0, where.find('\n')));
        EXPECT_EQ(list.filename(), "list.lst") << helper;
        // The list file lies one level down, as TMP/private directory/list.lst, so its parent's
        // parent is TMP. The line after this one checks that the directory in between went with
        // it.
        EXPECT_EQ(list.parent_path().parent_path(), root() / "TMP") << helper;
        EXPECT_FALSE(std::filesystem::exists(list.parent_path())) << helper << ": left behind";
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostPath(""))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"HRY.DAT"}) << "nothing is made in the catalogue";
}

struct ListingCase {
    const char* what;
    std::string listing;
    // Sought as a part of each item, in any mix of case.
    std::string name;
    bool inArchive;
};

void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.what;
}

class DuplicateCheckTest : public TempDrive, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(DuplicateCheckTest, LooksForTheNameInEveryItem) {
    // The listing goes through a file and cat so that Ukaz's output has exactly these bytes,
    // carriage returns and a missing last line end included.
    writeFile("listing.txt", GetParam().listing);
    standIn("ukaz", "echo \"$1\" > args.txt\ncat listing.txt\n");
    EXPECT_EQ(RunDuplicateCheck(fs(), helpers(), "HRY", GetParam().name), GetParam().inArchive);
    EXPECT_EQ(readFile("args.txt"), "HRY\n");
    EXPECT_FALSE(exists("list.lst"));
}

// The listing is cut into items at line ends and commas, and the name is then sought inside each
// item. "TET" is found in HRYTETRS.ZIP, where it begins at the fourth letter, so a part of a
// longer name counts as filed. "TETRIS,C" is not found even in a listing that reads the same,
// because the comma leaves the items TETRIS and C, and neither holds the whole name.
INSTANTIATE_TEST_SUITE_P(
    Listings, DuplicateCheckTest,
    ::testing::Values(
        ListingCase{"one name a line", "A.C\r\nTETRIS.C\r\nB.PAS\r\n", "TETRIS.C", true},
        ListingCase{"line feeds only", "A.C\nTETRIS.C\n", "TETRIS.C", true},
        ListingCase{"no final line end", "A.C\r\nTETRIS.C", "TETRIS.C", true},
        ListingCase{"items between commas", "A.C, TETRIS.C,B.PAS\r\n", "TETRIS.C", true},
        ListingCase{"leading blanks", "   TETRIS.C\r\n", "TETRIS.C", true},
        ListingCase{"upper case in the listing", "TETRIS.C\r\n", "tetris.c", true},
        ListingCase{"lower case in the listing", "tetris.c\r\n", "TETRIS.C", true},
        ListingCase{"mixed case on both sides", "Mixed.C\r\n", "mIXED.c", true},
        ListingCase{"inside a longer name", "HRYTETRS.ZIP\r\n", "TET", true},
        ListingCase{"a comma parts the items", "TETRIS,C\r\n", "TETRIS,C", false},
        ListingCase{"no match", "A.C\r\nB.PAS\r\n", "TETRIS.C", false},
        ListingCase{"empty listing", "", "TETRIS.C", false},
        ListingCase{"blank lines only", "\r\n\r\n  \r\n", "TETRIS.C", false}));

TEST_F(ArchiverRunTest, DuplicateCheckWithoutUkazIsFileNotFound) {
    try {
        (void)RunDuplicateCheck(fs(), helpers(), "HRY", "TETRIS.C");
        // Reached only when nothing was thrown. Even the answer false would be wrong here, since
        // it would let an add go on as if the name were free.
        ADD_FAILURE() << "a check that could not run passed";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.code(), dos::ErrorCode::FileNotFound);
    }
    EXPECT_FALSE(exists("list.lst"));
}

struct FailedCheckCase {
    const char* what;
    std::string script;
    // The text of the error thrown, compared whole.
    std::string text;
};

void PrintTo(const FailedCheckCase& c, std::ostream* os) {
    *os << c.what;
}

class FailedDuplicateCheckTest : public TempDrive,
                                 public ::testing::WithParamInterface<FailedCheckCase> {};

// A run that failed never counts as "not in the archive": its reason, the standard text after
// the last ": " of the last line it wrote, fails the check.
TEST_P(FailedDuplicateCheckTest, FailsWithTheReasonUkazGave) {
    standIn("ukaz", GetParam().script);
    try {
        (void)RunDuplicateCheck(fs(), helpers(), "HRY", "TETRIS.C");
        ADD_FAILURE() << "a failed check passed";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().text);
    }
    EXPECT_FALSE(exists("list.lst"));
}

// The reason counts whether it was written to standard error, as in the first case, or to standard
// output. In the third case TETRIS.C, the name sought, is listed before the failure, and the check
// must still fail rather than answer true. Empty lines at the end are passed over, and where the
// last line gives no standard text, or nothing was written, the error is "Unprintable error".
INSTANTIATE_TEST_SUITE_P(
    Runs, FailedDuplicateCheckTest,
    ::testing::Values(
        FailedCheckCase{"a drive not ready",
                        "echo 'ukaz: opening HRY.ZIP: Disk not ready' >&2\nexit 1\n",
                        "Disk not ready"},
        FailedCheckCase{"a damaged archive",
                        "echo 'ukaz: reading HRY.ZIP: Device I/O error'\nexit 1\n",
                        "Device I/O error"},
        FailedCheckCase{"the name listed before the failure",
                        "echo TETRIS.C\necho 'ukaz: writing the result: Disk full'\nexit 1\n",
                        "Disk full"},
        FailedCheckCase{"blank lines after the reason",
                        "printf 'ukaz: opening HRY.ZIP: File not found\\r\\n\\r\\n'\nexit 1\n",
                        "File not found"},
        FailedCheckCase{"a reason that is no standard text",
                        "echo 'ukaz: opening HRY.ZIP: no such thing'\nexit 1\n",
                        "Unprintable error"},
        FailedCheckCase{"no reason at all", "exit 3\n", "Unprintable error"},
        FailedCheckCase{"a listing, then killed", "echo A.C\nkill -9 $$\n", "Unprintable error"}));

TEST_F(ArchiverRunTest, DuplicateCheckOfAGroupWithoutArchiveFindsNothing) {
    // Ukaz lists nothing for an archive that does not exist yet, and succeeds.
    standIn("ukaz", "exit 0\n");
    // The name sought is the same as the argument Ukaz receives, so an output that merely repeated
    // the argument would count as a find.
    EXPECT_FALSE(RunDuplicateCheck(fs(), helpers(), "HRY", "HRY"));
    EXPECT_FALSE(exists("list.lst"));
}

}  // namespace
}  // namespace catalog
