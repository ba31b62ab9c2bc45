/*
 * Runs reading and changing commands against a catalogue directory that has lost its write
 * permission. The test lays out the input and output directories and keeps a copy of the
 * catalogue's data files in memory, then a child goes through a table of commands and returns the
 * mismatches as text. The parent restores the mode, expects that text to be empty and compares the
 * files on disk with the copy, so a command that reports the refusal properly but still writes to
 * them is caught.
 */
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/SmallCatalogue.h"
#include "tests/support/ChildProcess.h"

// A catalogue this user may only read (a team's reference catalogue that others keep), the
// program run as an ordinary user: what reads it works, extract too, and what would change it
// says so in one line and changes nothing.

namespace cli {
namespace {

namespace fsys = std::filesystem;
using archivers::testing::RunOptions;
using archivers::testing::ToolRun;
using testing::SmallCatalogue;

// One command and its expected result. The loop compares out as a prefix, so an empty string
// accepts whatever is printed, while err must match exactly, so an empty string there demands
// silence.
struct ReadOnlyCase {
    std::vector<std::string> args;  // $D for the host directory of drive D:
    int status;
    std::string out;  // what standard output begins with
    std::string err;  // $C for the catalogue directory
};

TEST(ReadOnlyCatalogueTest, ReadsAndExtractsButChangesNothing) {
    const SmallCatalogue catalogue;
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(catalogue.sandbox.root())) {
        GTEST_SKIP() << *why;
    }
    archivers::testing::writeFile(catalogue.sandbox.d() / "TETRIS.C", "/* blocks */\n");
    fsys::create_directory(catalogue.sandbox.d() / "out");
    // Becomes TMPDIR in the child, so that whatever a command leaves there shows up in the
    // is_empty check at the end.
    fsys::create_directory(catalogue.sandbox.root() / "tmp");
    const std::string d = catalogue.sandbox.d().string();
    const std::string readOnly =
        catalogue.dir().string() + ": The catalogue is read-only for this user.\n";
    const ReadOnlyCase cases[] = {
        {{"list", "GAMES"}, 0, "Guess the number\t", ""},
        {{"show", "GAMES", "guess.c"}, 0, SmallCatalogue::guess, ""},
        {{"find", "quokka", "--contents"}, 0, "GAMES\tHANOI.PAS\t", ""},
        {{"check"}, 0, "", ""},
        {{"extract", "GAMES", "guess.c", d + "/out"}, 0, "", ""},
        {{"add", "GAMES", d + "/TETRIS.C"}, 1, "", "morak add: " + readOnly},
        {{"edit", "GAMES", "guess.c", "--date", "2001"}, 1, "", "morak edit: " + readOnly},
        {{"remove", "GAMES", "guess.c"}, 1, "", "morak remove: " + readOnly},
    };
    std::vector<std::string> before;
    for (const char* name : {"HRY.DAT", "HRY.IDX", "HRY.ZIP", "TEXT.DAT"}) {
        before.push_back(catalogue.read(name));
    }
    const std::string report = support::RunInChild(
        [&] {
            ::setenv("TMPDIR", (catalogue.sandbox.root() / "tmp").c_str(), 1);
            ::unsetenv("XDG_RUNTIME_DIR");
            // 0555 still allows listing and opening but forbids creating, renaming or removing
            // entries. These bits do not hold root back, so the refusals can be seen only when an
            // ordinary user runs the commands.
            fsys::permissions(catalogue.dir(), fsys::perms(0555));
            std::string said;
            for (const ReadOnlyCase& c : cases) {
                RunOptions options;
                options.cwd = catalogue.dir();
                const ToolRun run =
                    catalogue.sandbox.run(catalogue.installed.program().string(), c.args, options);
                if (run.status != c.status || !run.out.starts_with(c.out) || run.err != c.err) {
                    said += "morak " + c.args[0] + ": status " + std::to_string(run.status) +
                            ", out '" + run.out + "', err '" + run.err + "'\n";
                }
            }
            return said;
        },
        {catalogue.sandbox.root(), std::nullopt});
    // An ordinary user cannot remove entries from a directory without write permission, so 0555
    // must not outlast the commands.
    fsys::permissions(catalogue.dir(), fsys::perms(0755));
    EXPECT_EQ(report, "");
    EXPECT_EQ(archivers::testing::readFile(catalogue.sandbox.d() / "out" / "GUESS.C"),
              SmallCatalogue::guess);
    std::vector<std::string> after;
    for (const char* name : {"HRY.DAT", "HRY.IDX", "HRY.ZIP", "TEXT.DAT"}) {
        after.push_back(catalogue.read(name));
    }
    EXPECT_EQ(after, before);
    for (const char* left : {"list.lst", "temp.lst", "GUESS.C"}) {
        EXPECT_FALSE(fsys::exists(catalogue.path(left))) << left;
    }
    EXPECT_TRUE(fsys::is_empty(catalogue.sandbox.root() / "tmp")) << "a private place was left";
}

}  // namespace
}  // namespace cli
