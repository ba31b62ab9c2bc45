/*
 * Runs the real morak program on a small catalogue in a sandbox and compares its exit status,
 * standard output and standard error with the expected text. The broad table of command lines is
 * written once in UTF-8 and run in three locales, where the typed words and the expected text are
 * both converted before the comparison. The tests after it look at the catalogue itself: what
 * reading leaves alone, and how a member without a record is filed again. The last one starts with
 * no catalogue and checks the one the program makes for the user.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/Locales.h"
#include "tests/support/ProgramRun.h"

namespace cli {
namespace {

using archivers::testing::RunOptions;
using archivers::testing::ToolRun;
using testing::SmallCatalogue;

// One command line and what it must give. The texts are held in UTF-8 and turned into the locale's
// character set only when the case runs, so a row serves all three locales.
struct CommandCase {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
    bool outIsStart = false;  // out is what standard output begins with
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside
// CommandCase; PrintToString(c) in the assertions goes through it. The quotes keep blanks visible:
// a search for two spaces prints as morak 'find' '  '.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << "morak";
    for (const std::string& arg : c.args) {
        *os << " '" << arg << "'";
    }
}

// GoogleTest builds a new fixture object for every test, so one test may change or damage its
// catalogue without another seeing it. Successive runs within a test do share it.
class CommandsTest : public ::testing::Test {
protected:
    // The working directory tells the program which catalogue to use. The environment stays as
    // RunOptions has it, so a test that depends on the character set goes through morakInLocale
    // instead.
    [[nodiscard]] ToolRun morak(const std::vector<std::string>& args) const {
        RunOptions options;
        options.cwd = catalogue.dir();
        return catalogue.sandbox.run(MORAK_PATH, args, options);
    }

    SmallCatalogue catalogue;
};

const std::string games = "GAMES";

// The locales a command line is read and answered in: its text in UTF-8, in Latin-2, and in the
// C locale's, which is taken as UTF-8.
enum class Locale { utf8, latin2, c };

// Gives the last part of a test's name, as in ExitStatusAndOutputOfEachCommand/Latin2. GoogleTest
// accepts only letters, digits and underscores there, and the names must differ from one another.
std::string PrintLocale(const ::testing::TestParamInfo<Locale>& info) {
    switch (info.param) {
        case Locale::utf8:
            return "Utf8";
        case Locale::latin2:
            return "Latin2";
        case Locale::c:
            return "C";
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler that checks enumerations can point out a locale added without a name.
    return "";
}

// Adds a locale, the test's parameter, to the catalogue fixture. Tests here call morakInLocale and
// pass their UTF-8 text through inLocale, so that the words, the environment and the expected
// output agree on one character set.
class CommandsInLocale : public CommandsTest, public ::testing::WithParamInterface<Locale> {
protected:
    // Runs once before the first test of the suite, so the Latin-2 locale is made a single time
    // and shared. The tests reach it through latin2_, which is null before this and after
    // TearDownTestSuite.
    static void SetUpTestSuite() { latin2_ = std::make_unique<support::Latin2Locale>(); }
    static void TearDownTestSuite() { latin2_.reset(); }

    void SetUp() override {
        // A skip in SetUp keeps the test's body from running, so the bodies need no check of their
        // own. Only the Latin-2 tests are lost on a machine that cannot make the locale; the other
        // two still run.
        if (GetParam() == Locale::latin2 && !latin2_->made()) {
            GTEST_SKIP() << "localedef cannot make " << support::Latin2Locale::kName
                         << " (the locales package)";
        }
    }

    [[nodiscard]] std::vector<std::string> environment() const {
        switch (GetParam()) {
            case Locale::utf8:
                return {"LC_ALL=C.UTF-8"};
            case Locale::latin2:
                return latin2_->environment();
            case Locale::c:
                return {"LC_ALL=C"};
        }
        return {};
    }
    // UTF-8 text as the locale has it; nothing when its set cannot hold it.
    [[nodiscard]] static std::optional<std::string> inLocale(const std::string& utf8) {
        // The C locale takes the same branch as UTF-8 because the program is expected to treat it
        // as UTF-8. Only Latin-2 can yield nothing, so callers have to test the result before they
        // use it.
        return GetParam() == Locale::latin2 ? support::ToLatin2(utf8) : utf8;
    }
    [[nodiscard]] ToolRun morakInLocale(const std::vector<std::string>& args) const {
        RunOptions options;
        options.cwd = catalogue.dir();
        options.environment = environment();
        return catalogue.sandbox.run(MORAK_PATH, args, options);
    }

private:
    // Static because SetUpTestSuite and TearDownTestSuite are static and the tests share the
    // locale, while each fixture object is new. The pointer lets it be made and released at those
    // two moments, not at program start and exit.
    static inline std::unique_ptr<support::Latin2Locale> latin2_;
};

INSTANTIATE_TEST_SUITE_P(Locales, CommandsInLocale,
                         ::testing::Values(Locale::utf8, Locale::latin2, Locale::c), PrintLocale);

// Each case in every locale: the words typed and what comes out in its character set (the
// table's UTF-8 in Latin-2 there), except the cases whose words the locale cannot hold.
TEST_P(CommandsInLocale, ExitStatusAndOutputOfEachCommand) {
    // The two listed entries of GAMES in record order, fields parted by tabs. It is used twice
    // below, since the group answers to its name GAMES and to its base name HRY, in capitals or
    // not.
    const std::string hry =
        "Guess the number\tM. Novak\tGUESS.C\t1997-04-02\tC\tMORAK samples\n"
        "Towers of Hanoi\tMorak Software Works\tHANOI.PAS\t1997-04-03\tPascal\tMORAK samples\n";
    // The rows run in order on one catalogue, so a row that changed it would alter what later rows
    // see. The commands add, edit, remove and extract therefore appear only with help or with an
    // error that stops them. Status 2 goes with a command line that cannot be carried out as
    // typed, status 1 with a search that finds nothing.
    const std::vector<CommandCase> cases = {
        {{"list", "GAMES"}, 0, hry, ""},
        {{"list", "hry"}, 0, hry, ""},
        {{"list", "Text"},
         0,
         "Řízení procesů\tJan Dvořák\tPROCES.C\t1999-12-31\tC\tMORAK samples\n",
         ""},
        {{"list", "date & time"}, 0, "", ""},
        {{"list", "nope"}, 2, "", "morak list: no group 'nope' ('morak list' names them)\n"},
        {{"list", "-"}, 2, "", "morak list: no group '-' ('morak list' names them)\n"},
        {{"list", "a", "b"},
         2,
         "",
         "morak list: too many arguments: list [GROUP]\nTry 'morak list --help'.\n"},
        {{"list", "--all"},
         2,
         "",
         "morak list: unknown option '--all'\nTry 'morak list --help'.\n"},
        {{"list", "GAMES", "-a"},
         2,
         "",
         "morak list: unknown option '-a'\nTry 'morak list --help'.\n"},
        {{"list", "--", "-h"}, 2, "", "morak list: no group '-h' ('morak list' names them)\n"},
        {{"list", "--help=all"},
         2,
         "",
         "morak list: --help takes no value\nTry 'morak list --help'.\n"},
        {{"list", "-ř"}, 2, "", "morak list: unknown option '-ř'\nTry 'morak list --help'.\n"},
        {{"show", "GAMES", "GUESS.C"}, 0, SmallCatalogue::guess, ""},
        {{"show", "hry", "guess.c"}, 0, SmallCatalogue::guess, ""},
        {{"show", "games", "tetris.c"}, 2, "", "morak show: GAMES holds no file tetris.c\n"},
        {{"show", "ansi", "x.c"}, 2, "", "morak show: ANSI holds no file x.c\n"},
        {{"show", "games", "Řízení.c"}, 2, "", "morak show: GAMES holds no file Řízení.c\n"},
        {{"show", "games"},
         2,
         "",
         "morak show: too few arguments: show GROUP FILE\nTry 'morak show --help'.\n"},
        {{"find", "guess"}, 0, "GAMES\tGUESS.C\tGuess the number\n", ""},
        {{"find", "rizeni"}, 0, "TEXT\tPROCES.C\tŘízení procesů\n", ""},
        {{"find", "ŘÍZENÍ"}, 0, "TEXT\tPROCES.C\tŘízení procesů\n", ""},
        {{"find", "Ří"}, 0, "TEXT\tPROCES.C\tŘízení procesů\n", ""},
        {{"find", "--", "-h"}, 1, "", ""},
        {{"find", "gone"}, 1, "", ""},
        {{"find", "quokka"}, 1, "", ""},
        {{"find", "quokka", "--contents"},
         0,
         "GAMES\tHANOI.PAS\tTowers of Hanoi\t2:{ quokka }\nTEXT\tPROCES.C\tŘízení "
         "procesů\t2:quokka\n",
         ""},
        {{"find", "--contents", "--group", "text", "quokka"},
         0,
         "TEXT\tPROCES.C\tŘízení procesů\t2:quokka\n",
         ""},
        {{"find", "quokka", "--group=nope"},
         2,
         "",
         "morak find: no group 'nope' ('morak list' names them)\n"},
        {{"find", "漢字"}, 2, "", "morak find: code page 852 cannot hold the text '漢字'\n"},
        {{"find", "  "}, 2, "", "morak find: nothing to find: the text is empty\n"},
        {{"find", "a\tb"}, 2, "", "morak find: the text holds a control character\n"},
        {{"find", "--", "--contents"}, 1, "", ""},
        {{"find", "x", "--group"},
         2,
         "",
         "morak find: --group needs a value GROUP\nTry 'morak find --help'.\n"},
        {{"check"}, 0, "", ""},
        {{"check", "TEXT"}, 0, "", ""},
        {{"check", "nope"}, 2, "", "morak check: no group 'nope' ('morak list' names them)\n"},
        {{"list", "--help"}, 0, "usage: morak [--drive X=DIR]... list [GROUP]\n", "", true},
        {{"list", "-h"}, 0, "usage: morak [--drive X=DIR]... list [GROUP]\n", "", true},
        {{"check", "GAMES", "-h"},
         0,
         "usage: morak [--drive X=DIR]... check [--repair] [GROUP]\n",
         "",
         true},
        {{"show", "x", "--help"}, 0, "usage: morak [--drive X=DIR]... show GROUP FILE\n", "", true},
        {{"find", "--help"},
         0,
         "usage: morak [--drive X=DIR]... find TEXT [--contents] [--group GROUP]\n",
         "",
         true},
        {{"check", "--help"},
         0,
         "usage: morak [--drive X=DIR]... check [--repair] [GROUP]\n",
         "",
         true},
        {{"add", "x", "--help"},
         0,
         "usage: morak [--drive X=DIR]... add GROUP PATH [--FIELD TEXT]...\n",
         "",
         true},
        {{"edit", "--help"},
         0,
         "usage: morak [--drive X=DIR]... edit GROUP FILE --FIELD TEXT...\n",
         "",
         true},
        {{"remove", "--help"}, 0, "usage: morak [--drive X=DIR]... remove GROUP FILE\n", "", true},
        {{"extract", "--help"},
         0,
         "usage: morak [--drive X=DIR]... extract GROUP FILE DIR [--force]\n",
         "",
         true},
        {{"add", "GAMES"},
         2,
         "",
         "morak add: too few arguments: add GROUP PATH [--FIELD TEXT]...\nTry 'morak add "
         "--help'.\n"},
        {{"edit", "GAMES", "GUESS.C", "--filename", "X.C"},
         2,
         "",
         "morak edit: unknown option '--filename'\nTry 'morak edit --help'.\n"},
        {{"extract", "GAMES", "GUESS.C"},
         2,
         "",
         "morak extract: too few arguments: extract GROUP FILE DIR [--force]\nTry 'morak extract "
         "--help'.\n"},
        {{"remove", "nope", "GUESS.C"},
         2,
         "",
         "morak remove: no group 'nope' ('morak list' names them)\n"},
        {{"edit", "GAMES", "NOPE.C", "--date", "1999"},
         2,
         "",
         "morak edit: GAMES holds no file NOPE.C\n"},
        {{"extract", "GAMES", "NOPE.C", "."}, 2, "", "morak extract: GAMES holds no file NOPE.C\n"},
        {{"add", "nope", "GUESS.C"},
         2,
         "",
         "morak add: no group 'nope' ('morak list' names them)\n"},
        {{"check", "--repair"}, 0, "", ""},
        {{"frob"}, 2, "", "morak: unknown command 'frob'\nTry 'morak --help'.\n"},
    };
    for (const CommandCase& c : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : c.args) {
            // A word the locale cannot hold is left out here, which makes args shorter than
            // c.args; the comparison of sizes below relies on that. In Latin-2 the search for '漢字'
            // keeps one word of two and is skipped, while '-ř' converts and runs.
            if (const std::optional<std::string> typed = inLocale(arg)) {
                args.push_back(*typed);
            }
        }
        if (args.size() < c.args.size()) {
            continue;  // cannot be typed here
        }
        const std::optional<std::string> out = inLocale(c.out);
        const std::optional<std::string> err = inLocale(c.err);
        // A case that can be typed must also have expected text the locale can hold; otherwise the
        // table itself is at fault. ASSERT leaves the test at once, because the lines below
        // dereference both values.
        ASSERT_TRUE(out && err) << ::testing::PrintToString(c);
        const ToolRun run = morakInLocale(args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c);
        // For help only the usage line is pinned, so the wording below it can change freely.
        // Standard error is still compared in full.
        if (c.outIsStart) {
            EXPECT_TRUE(run.out.starts_with(*out)) << ::testing::PrintToString(c) << run.out;
        } else {
            EXPECT_EQ(run.out, *out) << ::testing::PrintToString(c);
        }
        EXPECT_EQ(run.err, *err) << ::testing::PrintToString(c);
    }
}

// Words that are no text in the locale's character set are refused, shown as the archivers show
// a name: bytes of Latin-2 in UTF-8 (and in C, taken as UTF-8), and in Latin-2 the UTF-8 of "Ří",
// which reads there as four characters, one of them a control character.
TEST_P(CommandsInLocale, AWordThatIsNoTextInTheLocaleIsRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    std::vector<Case> cases;
    // The same kind of mistake needs different bytes in each set. Latin-2 gives every byte a
    // character, so no sequence is malformed there and a control character has to serve; UTF-8 has
    // sequences that are invalid as such.
    if (GetParam() == Locale::latin2) {
        // Of the four bytes only 0x98 is a control character in Latin-2, so it alone is spelled
        // out, as the four characters \x98. The other three are expected back as the raw bytes
        // that were typed.
        cases.push_back({{"find", "\xC5\x98\xC3\xAD"},
                         "morak find: code page 852 cannot hold the text '\xC5\\x98\xC3\xAD'\n"});
    } else {
        // 0xD8 opens a two-byte sequence and needs a byte from 0x80 to 0xBF after it. 0xED is not
        // one, so neither byte belongs to a character and both are spelled out.
        cases.push_back(
            {{"find", "\xD8\xED"}, "morak find: the text '\\xD8\\xED' is not valid UTF-8\n"});
        // 0xFF occurs nowhere in UTF-8. The plain letters before it stay readable in the message,
        // which names the option, since an edit can carry several texts.
        cases.push_back({{"edit", "GAMES", "GUESS.C", "--author", "Novak\xFF"},
                         "morak edit: the --author text 'Novak\\xFF' is not valid UTF-8\n"});
    }
    for (const Case& c : cases) {
        const ToolRun run = morakInLocale(c.args);
        EXPECT_EQ(run.status, 2) << c.args[1];
        EXPECT_EQ(run.out, "") << c.args[1];
        EXPECT_EQ(run.err, c.err) << c.args[1];
    }
}

// Every group in the table's order, with its base name and the number of its listed entries.
TEST_F(CommandsTest, ListNamesEveryGroup) {
    const ToolRun run = morak({"list"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The first two lines and the last pin the table's order at both ends; the groups between are
    // covered by the count of lines below.
    EXPECT_TRUE(run.out.starts_with("MATHS ALGORITHMS\tALGOR\t0\nANSI\tANSI\t0\n")) << run.out;
    // The newline in front makes the match a whole line, not the tail of a longer name. The count
    // is 2 although HRY.DAT holds three records, because a removed entry is not listed.
    EXPECT_NE(run.out.find("\nGAMES\tHRY\t2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nTEXT\tTEXT\t1\n"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\nSOUND & MUSIC\tZVUK\t0\n")) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 30);
}

// The reading commands change nothing: no record file is made for a group without one.
TEST_F(CommandsTest, ReadingLeavesTheCatalogueAsItWas) {
    // The snapshot is taken before the first command and compared after the last, so a file made
    // by one of them shows up. How the commands end does not matter here: showing X.C from the
    // empty group ANSI is meant to fail.
    const std::vector<std::string> before = archivers::testing::entries(catalogue.dir());
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list"},
                                               {"list", "ANSI"},
                                               {"find", "x", "--contents"},
                                               {"check"},
                                               {"show", "ANSI", "X.C"}}) {
        (void)morak(args);
    }
    EXPECT_EQ(archivers::testing::entries(catalogue.dir()), before);
}

// A directory that is no catalogue (no SKUPINY.CIT) is refused before any command reads or
// writes a group's files there: check --repair would otherwise make thirty counter files.
TEST_F(CommandsTest, ADirectoryThatHoldsNoCatalogueIsRefused) {
    // Taking away this one file is enough to make the directory no catalogue, though the groups'
    // own files stay. The snapshot has to come after the removal, or the final comparison would
    // fail on it.
    std::filesystem::remove(catalogue.dir() / "SKUPINY.CIT");
    const std::vector<std::string> before = archivers::testing::entries(catalogue.dir());
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list"}, {"check", "--repair"}, {"find", "x"}}) {
        // The three commands are a reading one, a repairing one and a searching one, and all must
        // give the same message. It starts with 'morak:' and no command name.
        const ToolRun run = morak(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
        EXPECT_EQ(run.err,
                  "morak: no catalogue in " + catalogue.dir().string() + " (no SKUPINY.CIT)\n")
            << args[0];
    }
    EXPECT_EQ(archivers::testing::entries(catalogue.dir()), before);
    EXPECT_EQ(morak({"list", "--help"}).status, 0);  // help needs no catalogue
}

// A member that lost its record is still there to be got out, and check says how to file it
// again: show gets it out, remove takes the member alone out of the archive, add files it.
TEST_F(CommandsTest, AMemberWithoutItsEntryIsGotOutAndFiledAgainAsCheckSays) {
    // Rewrites the archive with a third member and leaves the records alone, so LOST.C is a member
    // that no entry names. The two filed members have to be written again too, or check would have
    // more to report than the one line expected below.
    archivers::testing::writeArchive(
        catalogue.path("HRY.ZIP"), {archivers::testing::Member("GUESS.C", SmallCatalogue::guess),
                                    archivers::testing::Member("HANOI.PAS", SmallCatalogue::hanoi),
                                    archivers::testing::Member("LOST.C", "int lost;\n")});
    const ToolRun check = morak({"check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out,
              "GAMES\tLOST.C\tHRY.ZIP holds it, but no listed entry names it: 'morak show HRY "
              "LOST.C > LOST.C' gets it out; 'morak remove HRY LOST.C' then takes it out of "
              "HRY.ZIP, and 'morak add' files it again\n");
    EXPECT_EQ(check.err, "");
    // The repair reports the same finding and leaves the member in place. The steps that follow
    // depend on this, since show has to get LOST.C out of the archive afterwards.
    EXPECT_EQ(morak({"check", "--repair"}).out, check.out) << "--repair deletes no member";

    const ToolRun show = morak({"show", "GAMES", "lost.c"});
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.out, "int lost;\n");
    // Does by hand what the redirection in the message of check does: the output of show becomes
    // the file that add takes.
    archivers::testing::writeFile(catalogue.sandbox.d() / "LOST.C", show.out);
    // Adding before removing is refused, because the archive still holds a member of that name.
    // This is why the message puts 'morak remove' ahead of 'morak add'.
    const ToolRun added = morak({"add", "GAMES", (catalogue.sandbox.d() / "LOST.C").string()});
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.err, "morak add: File LOST.C already in MORAK.\n");
    const ToolRun removed = morak({"remove", "GAMES", "lost.c"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    // Removing the member without an entry must leave the filed ones alone, in their order in the
    // archive.
    EXPECT_EQ(archivers::testing::memberNames(catalogue.path("HRY.ZIP")),
              (std::vector<std::string>{"GUESS.C", "HANOI.PAS"}));
    const ToolRun again = morak({"add", "GAMES", (catalogue.sandbox.d() / "LOST.C").string(),
                                 "--description", "Found again"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(morak({"check"}).status, 0);
    EXPECT_EQ(archivers::testing::memberData(catalogue.path("HRY.ZIP"), "LOST.C"), "int lost;\n");
}

// Without any drive mapping, in a directory that holds no catalogue, a command works in the
// per-user installation (made first), and a relative PATH is read from the shell's working
// directory, not from the catalogue's.
TEST(PerUserCommandsTest, APathIsTheShellsWhereverTheCatalogueIs) {
    // Only a bare sandbox, without SmallCatalogue, so the shell's directory holds TETRIS.C and no
    // catalogue. If one were there, the program would use it and never come to the per-user
    // installation.
    const archivers::testing::Sandbox sandbox;
    const std::filesystem::path shell = sandbox.d();
    archivers::testing::writeFile(shell / "TETRIS.C", "int tetris;\n");
    const std::filesystem::path data = sandbox.root() / "data";
    // Both variables point into the sandbox, which keeps the test away from the real home
    // directory. The catalogue is then looked for below XDG_DATA_HOME.
    const std::vector<std::string> env = support::EnvironmentWithout(
        {"HOME=" + sandbox.root().string(), "XDG_DATA_HOME=" + data.string()});
    EXPECT_EQ(
        support::RunProgram(MORAK_PATH, {"add", "GAMES", "TETRIS.C", "--author", "Me"}, env, shell),
        0);
    const std::filesystem::path catalogue = data / "morak" / "drive_c" / "MORAK";
    EXPECT_EQ(archivers::testing::memberData(catalogue / "HRY.ZIP", "TETRIS.C"), "int tetris;\n");
    // The author field starts at byte 30 of the record and is 25 bytes wide, filled up with
    // spaces: 2 letters and 23 spaces. Counting from the start of the file works because this is
    // the first record.
    EXPECT_EQ(archivers::testing::readFile(catalogue / "HRY.DAT").substr(30, 25),
              std::string("Me") + std::string(23, ' '));
    // The same command is run twice, before and after the directory is made. The first run shows
    // that extract does not create DIR, the second that a relative DIR is looked up in the shell's
    // directory, as PATH is for add.
    EXPECT_EQ(support::RunProgram(MORAK_PATH, {"extract", "GAMES", "tetris.c", "out"}, env, shell),
              1)
        << "no directory out in the shell's directory";
    std::filesystem::create_directory(shell / "out");
    EXPECT_EQ(support::RunProgram(MORAK_PATH, {"extract", "GAMES", "tetris.c", "out"}, env, shell),
              0);
    // The file was asked for as tetris.c but comes out under the name it was filed with.
    EXPECT_EQ(archivers::testing::readFile(shell / "out" / "TETRIS.C"), "int tetris;\n");
}

}  // namespace
}  // namespace cli
