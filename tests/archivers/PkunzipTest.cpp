#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

[[nodiscard]] mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class PkunzipTest : public ::testing::Test {
protected:
    PkunzipTest() { fs::create_directory(dest()); }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }
    [[nodiscard]] fs::path dest() const { return box.d() / "out"; }

    [[nodiscard]] ToolRun extract(const std::string& member, bool overwrite = false) const {
        std::vector<std::string> args{"-e"};
        if (overwrite) {
            args.emplace_back("-o");
        }
        args.insert(args.end(), {"HRY", member, dest().string()});
        return box.run(pkunzip(), args);
    }

    Sandbox box;
};

TEST_F(PkunzipTest, ExtractsTheMemberUnderItsBareName) {
    writeArchive(archive(), {{"src/Game.c", "int main() {}\n"}, {"other", "2"}});
    expectSuccess(extract("SRC/GAME.C"));
    EXPECT_EQ(entries(dest()), Names{"Game.c"});
    EXPECT_EQ(readFile(dest() / "Game.c"), "int main() {}\n");
}

TEST_F(PkunzipTest, TheCurrentDirectoryIsTheDefault) {
    writeArchive(archive(), {{"GAME.C", "x"}});
    expectSuccess(box.run(pkunzip(), {"-e", "HRY", "game.c"}));
    EXPECT_EQ(readFile(box.c() / "GAME.C"), "x");
}

TEST_F(PkunzipTest, ModesAndLinksFromTheArchiveAreNeverApplied) {
    writeArchive(archive(), {{"link", "/etc/passwd", false, S_IFLNK | 0777},
                             {"suid", "#!/bin/sh\n", false, S_IFREG | 04777}});
    for (const std::string name : {"link", "suid"}) {
        expectSuccess(extract(name));
        struct stat st {};
        ASSERT_EQ(::lstat((dest() / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(st.st_mode & 07777, 0644 & ~currentUmask()) << name;
    }
    EXPECT_EQ(readFile(dest() / "link"), "/etc/passwd");
}

// What lies in the destination under the member's name before the extraction.
struct Existing {
    const char* what;
    void (*make)(const fs::path& dest, const fs::path& victim);
};

const Existing existingEntries[] = {
    {"the same name", [](const auto& d, const auto&) { writeFile(d / "game.c", "mine"); }},
    {"another case", [](const auto& d, const auto&) { writeFile(d / "GAME.C", "mine"); }},
    {"a symlink", [](const auto& d, const auto& v) { fs::create_symlink(v, d / "game.c"); }},
    {"a dangling symlink",
     [](const auto& d, const auto& v) { fs::create_symlink(v.string() + ".new", d / "game.c"); }},
};

TEST_F(PkunzipTest, WithoutOverwriteAnExistingFileIsLeftAlone) {
    writeArchive(archive(), {{"game.c", "archived"}});
    const auto victim = box.root() / "victim";
    for (const auto& existing : existingEntries) {
        writeFile(victim, "victim");
        existing.make(dest(), victim);
        const auto listing = entries(dest());
        const auto run = extract("GAME.C");
        expectFailure(run);
        EXPECT_NE(run.err.find("File already exists"), std::string::npos) << run.err;
        EXPECT_EQ(entries(dest()), listing) << existing.what;
        EXPECT_EQ(readFile(victim), "victim") << existing.what;
        EXPECT_FALSE(fs::exists(victim.string() + ".new")) << existing.what;
        if (!fs::is_symlink(dest() / listing.front())) {
            EXPECT_EQ(readFile(dest() / listing.front()), "mine") << existing.what;
        }
        fs::remove(dest() / listing.front());
    }
}

TEST_F(PkunzipTest, OverwriteReplacesTheFileItselfNeverWhatALinkPointsTo) {
    writeArchive(archive(), {{"game.c", "archived"}});
    const auto victim = box.root() / "victim";
    for (const auto& existing : existingEntries) {
        writeFile(victim, "victim");
        existing.make(dest(), victim);
        const auto listing = entries(dest());
        expectSuccess(extract("GAME.C", true));
        // An entry that differs only in case is the same file and keeps its spelling.
        EXPECT_EQ(entries(dest()), listing) << existing.what;
        const auto file = dest() / listing.front();
        EXPECT_FALSE(fs::is_symlink(file)) << existing.what;
        EXPECT_EQ(readFile(file), "archived") << existing.what;
        EXPECT_EQ(readFile(victim), "victim") << existing.what;
        EXPECT_FALSE(fs::exists(victim.string() + ".new")) << existing.what;
        fs::remove(file);
    }
}

TEST_F(PkunzipTest, NamesWithAPathNeverLeaveTheDestination) {
    for (const std::string name : {"../x", "../../x", "/etc/x", "a/../../x", "a\\..\\..\\x"}) {
        writeArchive(archive(), {{name, "payload"}});
        expectSuccess(extract(name));
        EXPECT_EQ(entries(dest()), Names{"x"}) << name;
        EXPECT_EQ(readFile(dest() / "x"), "payload") << name;
        EXPECT_FALSE(fs::exists(box.d() / "x")) << name;
        EXPECT_FALSE(fs::exists(box.root() / "x")) << name;
        fs::remove(dest() / "x");
    }
}

TEST_F(PkunzipTest, NamesThatCannotBeAFileAreRefused) {
    for (const std::string name : {"..", "a/..", ".", "dir/", "bell\a", "esc\x1b[31m", "\x7f"}) {
        writeArchive(archive(), {{name, "payload"}});
        expectFailure(extract(name));
        EXPECT_EQ(entries(dest()), Names{}) << name;
    }
}

TEST_F(PkunzipTest, ACrcErrorLeavesNoOutputBehind) {
    // Stored, so the data lies in the archive as it is; the damage is near its end, after
    // much of it has been written.
    const auto data = noise(200000);
    writeArchive(archive(), {{"big.bin", data, true}});
    flipByte(archive(), offsetOf(archive(), data) + data.size() - 10);
    expectFailure(extract("big.bin"));
    EXPECT_EQ(entries(dest()), Names{});

    writeFile(dest() / "big.bin", "mine");
    expectFailure(extract("big.bin", true));
    EXPECT_EQ(entries(dest()), Names{"big.bin"});
    EXPECT_EQ(readFile(dest() / "big.bin"), "mine");
}

TEST_F(PkunzipTest, AMissingMemberOrArchiveIsAFailure) {
    expectFailure(extract("GAME.C"));
    writeFile(archive(), "");
    expectFailure(extract("GAME.C"));
    writeArchive(archive(), {{"other", "2"}});
    expectFailure(extract("GAME.C"));
    expectFailure(box.run(pkunzip(), {"-e", "HRY", "other", (box.d() / "none").string()}));
    EXPECT_EQ(entries(dest()), Names{});
}

}  // namespace
}  // namespace archivers::testing
