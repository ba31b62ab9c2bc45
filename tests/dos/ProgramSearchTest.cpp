/*
 * Checks which file findProgram picks for a program name, and where ProgramSearch gets its two
 * search lists. The fixture puts programs with clashing names in the working directory, the root
 * of C:, TOOLS and a host directory, so the path found tells which place and which extension won.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TempDrive.h"
#include "dos/CommandShell.h"
#include "dos/DosError.h"

namespace dos {
namespace {

class ProgramSearching : public test::DriveC {
protected:
    void SetUp() override {
        for (const char* name : {"PKZIP.EXE", "MORAK/LOCAL", "MORAK/shadow", "shadow",
                                 "TOOLS/tool.com", "TOOLS/TOOL.EXE", "TOOLS/both", "TOOLS/BOTH.COM",
                                 "hostbin/HOSTY", "PKDIR.EXE", "runnable"}) {
            program(name, true);
        }
        program("noexec", false);
        program("MORAK/runnable", false);
        drive.makeDir("MORAK/PKDIR");
    }

    void program(const char* name, bool executable) const {
        drive.write(name, "#!/bin/true\n");
        std::filesystem::permissions(
            drive / name, executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
    }

    // Below the root where the program was found, or the failure's text.
    [[nodiscard]] std::string find(const std::string& program) const {
        // The unmapped Q: stands first, so a search that gave up on a drive that is not ready
        // would miss everything after it.
        ProgramSearch search{"Q:\\;C:\\;c:\\tools", (drive / "hostbin").string() + ":relative"};
        try {
            return "=" + findProgram(fs, program, search).lexically_relative(drive.root()).string();
        } catch (const DosError& e) {
            return e.what();
        }
    }

    // Built with the fixture, before SetUp creates MORAK, so the working directory does not exist
    // yet at this point.
    FileSystem fs = fileSystem("MORAK");
};

TEST_F(ProgramSearching, FindsProgramsAsDosDoes) {
    // "shadow" is in MORAK and in the root, and the working directory wins. "runnable" in MORAK
    // may not run and PKDIR there is a directory, so both are passed over for the ones in the
    // root. In TOOLS the bare name beats .COM, and .COM beats .EXE.
    const std::pair<std::string, std::string> cases[] = {
        {"pkzip", "=PKZIP.EXE"},     {"PKZIP.EXE", "=PKZIP.EXE"},
        {"Local", "=MORAK/LOCAL"},   {"shadow", "=MORAK/shadow"},
        {"tool", "=TOOLS/tool.com"}, {"both", "=TOOLS/both"},
        {"hosty", "=hostbin/HOSTY"}, {"runnable", "=runnable"},
        {"pkdir", "=PKDIR.EXE"},     {"C:\\TOOLS\\TOOL", "=TOOLS/tool.com"},
        {"..\\pkzip", "=PKZIP.EXE"}, {(drive / "hostbin/HOSTY").string(), "=hostbin/HOSTY"},
    };
    for (const auto& [program, expected] : cases) {
        EXPECT_EQ(find(program), expected) << program;
    }
}

TEST_F(ProgramSearching, ProgramsThatAreNotThereOrMayNotRun) {
    // "noexec" has no runnable namesake elsewhere, so the file that may not run decides the error,
    // unlike "runnable" above.
    const std::pair<std::string, std::string> cases[] = {
        {"nothere", "File not found"},   {"", "File not found"},
        {"Q:\\PKZIP", "File not found"}, {"C:\\NOWHERE\\PKZIP", "File not found"},
        {"noexec", "Permission denied"}, {"C:\\NOEXEC", "Permission denied"},
    };
    for (const auto& [program, expected] : cases) {
        EXPECT_EQ(find(program), expected) << program;
    }
}

TEST(ProgramSearchEnvironment, DosPathDefaultsToTheRootOfC) {
    {
        test::ScopedVariable unset("MORAK_PATH", nullptr);
        EXPECT_EQ(ProgramSearch::fromEnvironment().dosPath, "C:\\");
    }
    test::ScopedVariable set("MORAK_PATH", "C:\\BIN;D:\\");
    test::ScopedVariable path("PATH", "/usr/bin:/bin");
    ProgramSearch search = ProgramSearch::fromEnvironment();
    EXPECT_EQ(search.dosPath, "C:\\BIN;D:\\");
    EXPECT_EQ(search.hostPath, "/usr/bin:/bin");
}

}  // namespace
}  // namespace dos
