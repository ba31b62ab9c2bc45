#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/archivers/ZipFixtures.h"
#include "tests/cli/SmallCatalogue.h"
#include "tests/support/Locales.h"

// Where the commands' text goes: the locale's character set, the width of the help, and an
// output that cannot take it.

namespace cli {
namespace {

using archivers::testing::Member;
using archivers::testing::RunOptions;
using archivers::testing::ToolRun;
using testing::SmallCatalogue;

[[nodiscard]] ToolRun morak(const SmallCatalogue& catalogue, const std::vector<std::string>& args,
                            RunOptions options = {}) {
    options.cwd = catalogue.dir();
    return catalogue.sandbox.run(MORAK_PATH, args, options);
}

// In Latin-2 a field goes out in Latin-2, a character the set lacks as '?' (the line of code
// page 852 here); a path is the host's bytes, found as typed and named as typed; a filed file's
// bytes go out as they are (PROCES.C holds UTF-8).
TEST(CommandOutputTest, Latin2GetsItsOwnLettersAndFilesAsTheyAre) {
    const support::Latin2Locale latin2;
    if (!latin2.made()) {
        GTEST_SKIP() << "localedef cannot make " << support::Latin2Locale::kName
                     << " (the locales package)";
    }
    const SmallCatalogue catalogue;
    RunOptions options;
    options.environment = latin2.environment();
    ASSERT_EQ(morak(catalogue, {"edit", "GAMES", "GUESS.C", "--author", "Novák ─ Dvořák"}).status,
              0);
    const ToolRun list = morak(catalogue, {"list", "GAMES"}, options);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(list.out.starts_with("Guess the number\tNov\xE1k ? Dvo\xF8\xE1k\tGUESS.C\t"))
        << list.out;

    const ToolRun show = morak(catalogue, {"show", "TEXT", "PROCES.C"}, options);
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(show.out, SmallCatalogue::proces);

    const std::string named = (catalogue.sandbox.d() / "\xD8\xED.C").string();
    archivers::testing::writeFile(named, "int x;\n");
    const ToolRun add = morak(catalogue, {"add", "GAMES", named}, options);
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(add.err, "morak add: " + named + ": File name not allowed in MORAK.\n");
}

// Every line of every help fits an 80-column terminal.
TEST(CommandOutputTest, EveryHelpFitsEightyColumns) {
    const SmallCatalogue catalogue;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"list", "--help"},
                                               {"show", "--help"},
                                               {"find", "--help"},
                                               {"add", "--help"},
                                               {"edit", "--help"},
                                               {"remove", "--help"},
                                               {"extract", "--help"},
                                               {"check", "--help"}}) {
        RunOptions options;
        options.environment = {"LC_ALL=C.UTF-8"};
        const ToolRun run = morak(catalogue, args, options);
        ASSERT_EQ(run.status, 0) << args[0];
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            // Columns are characters: the bytes that start one.
            const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            });
            EXPECT_LE(columns, 80) << args[0] << ": " << line;
        }
    }
}

// A failed write to standard output is said, naming standard output, and the command did not do
// its work (status 1), however far it had got: a file too large for the pipe's buffer stops at
// the first write that fails.
TEST(CommandOutputTest, AFailedWriteToStandardOutputIsSaid) {
    const SmallCatalogue catalogue;
    archivers::testing::writeArchive(catalogue.path("TEXT.ZIP"),
                                     {Member("PROCES.C", SmallCatalogue::proces),
                                      Member("HUGE.TXT", archivers::testing::noise(4 << 20))});
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {{"--help"}, "morak: cannot write to standard output: Disk full\n"},
             {{"--version"}, "morak: cannot write to standard output: Disk full\n"},
             {{"list", "-h"}, "morak list: cannot write to standard output: Disk full\n"},
             {{"list"}, "morak list: cannot write to standard output: Disk full\n"},
             {{"show", "TEXT", "huge.txt"},
              "morak show: cannot write to standard output: Disk full\n"},
             {{"find", "quokka", "--contents"},
              "morak find: cannot write to standard output: Disk full\n"},
         }) {
        RunOptions options;
        options.standardOutput = "/dev/full";
        const ToolRun run = morak(catalogue, c.args, options);
        EXPECT_EQ(run.status, 1) << c.args[0];
        EXPECT_EQ(run.err, c.err) << c.args[0];
    }
}

// A reader that has gone away (`| head`) ends the command quietly: by SIGPIPE, or where that is
// ignored, with status 1. A change to the catalogue is finished first, and only then ended.
TEST(CommandOutputTest, AClosedPipeEndsQuietly) {
    const SmallCatalogue catalogue;
    catalogue.write("HRY.IDX", " 7 \r\n");
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int status;
    };
    const std::string ignoring = "trap '' PIPE; exec \"$0\" \"$@\"";
    for (const Case& c : std::vector<Case>{
             {MORAK_PATH, {"list"}, 128 + SIGPIPE},
             {"/bin/sh", {"-c", ignoring, MORAK_PATH, "list"}, 1},
             {MORAK_PATH, {"check", "--repair"}, 128 + SIGPIPE},
         }) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        RunOptions options;
        options.cwd = catalogue.dir();
        options.outputDescriptor = ends[1];
        const ToolRun run = catalogue.sandbox.run(c.program, c.args, options);
        ::close(ends[1]);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_EQ(run.err, "") << c.args.back();
    }
    EXPECT_EQ(catalogue.read("HRY.IDX"), " 3 \r\n") << "the repair was done";
}

}  // namespace
}  // namespace cli
