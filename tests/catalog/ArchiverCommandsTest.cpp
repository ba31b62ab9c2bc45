#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "catalog/ArchiverCommands.h"
#include "tests/catalog/TempDrive.h"
#include "ui/dos/DosError.h"

namespace catalog {
namespace {

using testing::TempDrive;

struct LineCase {
    const char* what;
    dos::CommandLine line;
    std::string expected;  // the program, each argument and the list file, between bars
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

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
    EXPECT_FALSE(exists("B.C"));
    EXPECT_FALSE(exists("temp.lst"));
}

TEST_F(ArchiverRunTest, FailedRunGivesItsStatusAndStillDeletesTheList) {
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
    standIn("pkzip", "rm -f temp.lst\n");
    EXPECT_TRUE(RunAdd(fs(), helpers(), "HRY", "C:\\A.C").ok());
    EXPECT_FALSE(exists("temp.lst"));
}

struct ListingCase {
    const char* what;
    std::string listing;
    std::string name;
    bool inArchive;
};

void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.what;
}

class DuplicateCheckTest : public TempDrive, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(DuplicateCheckTest, LooksForTheNameInEveryItem) {
    writeFile("listing.txt", GetParam().listing);
    standIn("ukaz", "echo \"$1\" > args.txt\ncat listing.txt\n");
    EXPECT_EQ(RunDuplicateCheck(fs(), helpers(), "HRY", GetParam().name), GetParam().inArchive);
    EXPECT_EQ(readFile("args.txt"), "HRY\n");
    EXPECT_FALSE(exists("list.lst"));
}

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
        ADD_FAILURE() << "a check that could not run passed";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.code(), dos::ErrorCode::FileNotFound);
    }
    EXPECT_FALSE(exists("list.lst"));
}

struct FailedCheckCase {
    const char* what;
    std::string script;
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
    EXPECT_FALSE(RunDuplicateCheck(fs(), helpers(), "HRY", "HRY"));
    EXPECT_FALSE(exists("list.lst"));
}

}  // namespace
}  // namespace catalog
