/*
 * Puts the same demands on all three tools: where help and version text goes, which status bad
 * usage gives, and what happens when the working directory lies on neither drive. The first two
 * tests loop over one table of programs and names. The last runs the tools from a directory beside
 * the drives, first with arguments that depend on it, then with arguments that do not.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// What every tool does the same way: --help and --version, bad usage, and a working directory
// that the DOS machine cannot see.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;

// Each program path is paired with the name the tool is expected to print in its own messages.
const std::vector<std::pair<std::string, std::string>> tools = {
    {pkzip(), "pkzip"}, {pkunzip(), "pkunzip"}, {ukaz(), "ukaz"}};

TEST(ToolFrame, HelpAndVersionAnswerOnStandardOutput) {
    Sandbox box;
    for (const auto& [program, name] : tools) {
        const auto help = box.run(program, {"--help"});
        EXPECT_EQ(help.status, 0) << name;
        EXPECT_EQ(help.err, "") << name;
        // rfind with position 0 can match only at the start, so a result of 0 means that the text
        // begins with this prefix.
        EXPECT_EQ(help.out.rfind("usage: " + name + " ", 0), 0u) << help.out;
        EXPECT_NE(help.out.find(name + " --help | --version\n"), std::string::npos) << help.out;

        const auto version = box.run(program, {"--version"});
        EXPECT_EQ(version.status, 0) << name;
        EXPECT_EQ(version.err, "") << name;
        EXPECT_EQ(version.out.rfind(name + " (MORAK) ", 0), 0u) << version.out;
        EXPECT_TRUE(isOneLine(version.out)) << version.out;
    }
}

TEST(ToolFrame, AWrongOptionIsBadUsage) {
    Sandbox box;
    for (const auto& [program, name] : tools) {
        const std::vector<std::vector<std::string>> wrong = {
            {"--bogus"}, {"--help", "--version"}, {"-x", "HRY", "A"}};
        for (const auto& args : wrong) {
            const auto run = box.run(program, args);
            // Bad usage has its own status, 2, and prints the usage text on standard error, where
            // --help uses standard output.
            EXPECT_EQ(run.status, 2) << name << " " << args.front();
            EXPECT_EQ(run.out, "") << name;
            EXPECT_EQ(run.err.rfind("usage: " + name + " ", 0), 0u) << run.err;
        }
    }
}

TEST(ToolFrame, AWorkingDirectoryOnNoDriveIsRefusedWhereAPathLeadsFromIt) {
    Sandbox box;
    // It lies in the sandbox root next to c and d, so neither drive contains it.
    const fs::path outside = box.root() / "outside";
    fs::create_directory(outside);
    writeFile(outside / "hello.c", "int main(void) { return 0; }\n");
    writeArchive(outside / "HRY.ZIP", {{"GAME.C", "x"}});
    RunOptions there;
    there.cwd = outside;
    struct Case {
        std::string program;
        std::vector<std::string> args;
    };
    // Each case has at least one path that needs the current directory or drive: a bare archive or
    // input name, "\NEWARCH" with no drive letter, or an extraction with no destination. One such
    // path is enough, even when the others are complete.
    const Case refused[] = {
        {pkzip(), {"-a", "newarch", "hello.c"}},
        {pkzip(), {"-a", "C:\\NEWARCH", "hello.c"}},
        {pkzip(), {"-a", "\\NEWARCH", (outside / "hello.c").string()}},
        {pkzip(), {"-d", "HRY", "GAME.C"}},
        {pkunzip(), {"-e", "HRY", "GAME.C", box.d().string()}},
        {pkunzip(), {"-e", (outside / "HRY.ZIP").string(), "GAME.C"}},
        {ukaz(), {"HRY"}},
    };
    const std::string reason = ": current directory is on no drive: Path not found\n";
    for (const auto& c : refused) {
        const auto run = box.run(c.program, c.args, there);
        expectFailure(run);
        EXPECT_TRUE(run.err.ends_with(reason))
            << c.args.front() << " " << c.args[1] << ": " << run.err;
    }
    // Empty drives and an unchanged outside directory show that a refused run leaves no archive,
    // extracted member or intent behind.
    EXPECT_EQ(entries(box.c()), std::vector<std::string>{}) << "nothing written elsewhere";
    EXPECT_EQ(entries(box.d()), std::vector<std::string>{});
    EXPECT_EQ(entries(outside), (std::vector<std::string>{"HRY.ZIP", "hello.c"}));

    // Paths that do not lead from the current directory still work from there.
    expectSuccess(box.run(pkzip(), {"-a", "C:\\NEWARCH", (outside / "hello.c").string()}, there));
    EXPECT_EQ(memberNames(box.c() / "NEWARCH.ZIP"), std::vector<std::string>{"hello.c"});
    expectSuccess(
        box.run(pkunzip(), {"-e", (outside / "HRY.ZIP").string(), "GAME.C", "D:\\"}, there));
    EXPECT_EQ(readFile(box.d() / "GAME.C"), "x");
}

}  // namespace
}  // namespace archivers::testing
