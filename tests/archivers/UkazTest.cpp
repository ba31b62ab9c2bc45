/*
 * Runs the listing tool as a child process on archives in a temporary drive C: and checks its exit
 * status and both outputs. The fixture tests write one archive, or none, and list it with the same
 * command. The plain tests go through a table of cases and hold pkzip and pkunzip to the same
 * manners: one line on standard error, status 2 for bad usage, and nothing new left on the drive.
 * Those that need an archive make a new sandbox per case, so no case sees what another left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;

class UkazTest : public ::testing::Test {
protected:
    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }
    // The argument differs from the file name in case and has no extension, so each listing also
    // depends on the tool finding HRY.ZIP from "hry".
    [[nodiscard]] ToolRun list() const { return box.run(ukaz(), {"hry"}); }

    Sandbox box;
};

TEST_F(UkazTest, ListsTheNamesAsStoredOneALine) {
    // Sorted output would put lower before src/Other.TXT; the expected text keeps the order in
    // which the members were added.
    writeArchive(archive(), {{"Game.C", "1"}, {"src/Other.TXT", "2"}, {"lower", ""}});
    const auto run = list();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Game.C\nsrc/Other.TXT\nlower\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(UkazTest, NamesCannotSendControlSequences) {
    // The first name holds ESC ] 0 ; ... BEL, which sets a terminal's title; the second holds the
    // one-byte form of ESC [ and then 2J, which clears the screen. The second literal is split
    // because \x would otherwise take the 2 as another hex digit.
    writeArchive(archive(), {{"evil\x1b]0;owned\a", "1"},
                             {"\x9b"
                              "2J",
                              "2"}});
    const auto run = list();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "evil\\x1B]0;owned\\x07\n\\x9B2J\n");
}

TEST_F(UkazTest, AZeroByteArchiveHasNoMembers) {
    // Written directly because writeArchive cannot make this case: libzip leaves no file for an
    // archive closed without members.
    writeFile(archive(), "");
    const auto run = list();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(UkazTest, AMissingArchiveHasNoMembers) {
    // A group that never had a file has no archive yet: its list is empty.
    const auto run = list();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(UkazTest, NamesInUtf8PrintAsTheirCharacters) {
    // C3 B6 and C3 9F are whole UTF-8 characters and must pass unchanged. The C3 that ends the
    // second name lacks its continuation byte, so it is expected as the text \xC3. The first
    // literal is split before "e", which is a hex digit too.
    writeArchive(archive(), {{"gr\xc3\xb6\xc3\x9f"
                              "e.c",
                              "1"},
                             {"caf\xc3", "2"}});
    const auto run = list();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "gr\xc3\xb6\xc3\x9f"
              "e.c\ncaf\\xC3\n");
}

TEST(DamagedArchives, ReadingToolsFailWithOneLine) {
    struct Damage {
        const char* what;
        void (*apply)(const fs::path&);
    };
    // The noise keeps first.txt near 3000 bytes, so cutting at half falls inside its data and
    // loses the whole directory. Cutting one byte leaves all member data intact and harms only the
    // end record. The last case changes the first byte of the first central record's signature.
    const Damage damages[] = {
        {"truncated to half", [](const auto& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"last byte cut", [](const auto& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
        {"only the first 30 bytes", [](const auto& p) { fs::resize_file(p, 30); }},
        {"not an archive", [](const auto& p) { writeFile(p, std::string(5000, 'x')); }},
        {"central directory damaged",
         [](const auto& p) { flipByte(p, offsetOf(p, "PK\x01\x02")); }},
    };
    for (const auto& damage : damages) {
        Sandbox box;
        writeArchive(box.c() / "HRY.ZIP", {{"first.txt", noise(3000)}, {"second.txt", "2"}});
        damage.apply(box.c() / "HRY.ZIP");
        const ToolRun runs[] = {box.run(ukaz(), {"HRY"}),
                                box.run(pkunzip(), {"-e", "HRY", "first.txt"})};
        for (const auto& run : runs) {
            EXPECT_EQ(run.status, 1) << damage.what;
            EXPECT_TRUE(isOneLine(run.err)) << damage.what << ": " << run.err;
        }
        // Must hold even where first.txt's own data is undamaged, as when only the last byte is
        // cut: a refused archive yields no output file.
        EXPECT_FALSE(fs::exists(box.c() / "first.txt")) << damage.what;
    }
}

TEST(NotAFile, EveryToolSaysWhatTheArchiveIsInstead) {
    struct Kind {
        const char* what;
        void (*make)(const fs::path&);
    };
    // Each text is also the wording expected in the error, as in "HRY.ZIP is a FIFO". A plain open
    // of a FIFO for reading waits for a writer, so a tool that did not look first would hang here.
    const Kind kinds[] = {
        {"a directory", [](const auto& p) { fs::create_directory(p); }},
        {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        // A device is reached only through a link, and a link is never followed.
        {"a symbolic link", [](const auto& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (const auto& kind : kinds) {
        Sandbox box;
        // Kept outside C:, so that the final look at the drive can expect HRY.ZIP alone.
        writeFile(box.root() / "NEW.C", "1");
        kind.make(box.c() / "HRY.ZIP");
        const ToolRun runs[] = {
            box.run(ukaz(), {"HRY"}),
            box.run(pkunzip(), {"-e", "HRY", "GAME.C"}),
            box.run(pkzip(), {"-a", "HRY", (box.root() / "NEW.C").string()}),
            box.run(pkzip(), {"-d", "HRY", "GAME.C"}),
        };
        for (const auto& run : runs) {
            expectFailure(run);
            EXPECT_NE(run.err.find(std::string("HRY.ZIP is ") + kind.what), std::string::npos)
                << run.err;
        }
        EXPECT_EQ(entries(box.c()), std::vector<std::string>{"HRY.ZIP"}) << kind.what;
    }
}

TEST(Usage, BadUsageGetsAUsageLine) {
    Sandbox box;
    // No archive exists here, and ukaz lists a missing one with status 0, so its status 2 must
    // come from the arguments themselves.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {pkzip(), {}},
        {pkzip(), {"-x", "HRY", "A"}},
        {pkzip(), {"-a", "HRY"}},
        {pkunzip(), {"HRY", "A"}},
        {pkunzip(), {"-e", "HRY"}},
        {ukaz(), {}},
        {ukaz(), {"A", "B"}},
    };
    for (const auto& [program, args] : cases) {
        const auto run = box.run(program, args);
        EXPECT_EQ(run.status, 2) << program << " " << args.size();
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(isOneLine(run.err)) << run.err;
        EXPECT_EQ(run.err.rfind("usage: ", 0), 0u) << run.err;
    }
}

}  // namespace
}  // namespace archivers::testing
