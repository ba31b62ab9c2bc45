#include "archivers/AppendRepair.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// What a stopped append left, settled from the archive and its intent, whatever the bytes and
// the intent say: the old archive comes back exactly, or the new one is kept whole, and no
// hostile intent can make a tool cut an archive it does not describe.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

[[nodiscard]] Bytes bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

[[nodiscard]] std::uint64_t inodeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// An archive before and after pkzip appended a member to it.
class AppendRepairTest : public ::testing::Test {
protected:
    AppendRepairTest() {
        writeArchive(archive(), {{"GAME.C", std::string(3000, 'g') + "end\n"},
                                 {"raw.bin", noise(2000), true}});
        old_ = readFile(archive());
        writeFile(box.root() / "NEW.C", "int added;\n" + noise(300));
        expectSuccess(box.run(pkzip(), {"-a", "HRY", (box.root() / "NEW.C").string()}));
        new_ = readFile(archive());
        inode_ = inodeOf(archive());
    }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }
    [[nodiscard]] fs::path intent() const { return box.c() / ".HRY.ZIP.intent"; }
    [[nodiscard]] AppendIntent stopped() const { return {old_.size(), inode_}; }

    [[nodiscard]] AppendVerdict judge(const std::string& bytes) const {
        return judgeAppend(bytesOf(bytes), inode_, stopped());
    }

    Sandbox box;
    std::string old_;
    std::string new_;
    std::uint64_t inode_ = 0;
};

TEST_F(AppendRepairTest, AWholeAppendIsKeptAndAnyLessIsCutBack) {
    ASSERT_GT(new_.size(), old_.size());
    ASSERT_EQ(new_.compare(0, old_.size(), old_), 0);
    EXPECT_EQ(judge(new_), AppendVerdict::keep);
    EXPECT_EQ(judge(old_), AppendVerdict::cutBack) << "nothing appended, nothing to cut";
    for (std::size_t size = old_.size() + 1; size < new_.size(); ++size) {
        EXPECT_EQ(judge(new_.substr(0, size)), AppendVerdict::cutBack) << "cut to " << size;
        // A torn write leaves zeros where the disk had not yet written.
        std::string zeros = new_;
        std::fill(zeros.begin() + static_cast<std::ptrdiff_t>(size), zeros.end(), '\0');
        if (zeros != new_) {  // the last bytes of the end record are zeros already
            EXPECT_EQ(judge(zeros), AppendVerdict::cutBack) << "zeros from " << size;
        }
    }
}

TEST_F(AppendRepairTest, EveryByteOfTheAppendFlippedIsCutBackOrStillReadsWhole) {
    int kept = 0;
    for (std::size_t at = old_.size(); at < new_.size(); ++at) {
        std::string bytes = new_;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xff);
        if (judge(bytes) == AppendVerdict::cutBack) {
            continue;
        }
        // Only what no reader goes by: the record's "made by", internal and external
        // attributes. The members still read and check.
        ++kept;
        writeFile(archive(), bytes);
        EXPECT_EQ(box.run(ukaz(), {"HRY"}).out, "GAME.C\nraw.bin\nNEW.C\n") << "byte " << at;
        expectSuccess(box.run(pkunzip(), {"-e", "-o", "HRY", "NEW.C", box.d().string()}));
        EXPECT_EQ(readFile(box.d() / "NEW.C"), readFile(box.root() / "NEW.C")) << at;
    }
    EXPECT_LE(kept, 8);
}

TEST_F(AppendRepairTest, AnIntentThatDoesNotDescribeTheArchiveIsStale) {
    struct Case {
        const char* what;
        std::optional<AppendIntent> intent;
    };
    const Case cases[] = {
        {"unreadable", std::nullopt},
        {"another file", AppendIntent{old_.size(), inode_ + 1}},
        {"past the end", AppendIntent{new_.size() + 1, inode_}},
        {"nothing", AppendIntent{0, inode_}},
        {"inside the end record", AppendIntent{old_.size() - 10, inode_}},
        {"inside a member", AppendIntent{100, inode_}},
        {"one byte past the old end", AppendIntent{old_.size() + 1, inode_}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judgeAppend(bytesOf(new_), inode_, c.intent), AppendVerdict::stale) << c.what;
    }
}

// Intent files as a stopped append, an earlier run or someone else left them: the tools
// settle what they can, remove what is theirs, and never damage the archive.
TEST_F(AppendRepairTest, HostileIntentsNeverDamageTheArchive) {
    const std::string old = std::to_string(old_.size());
    const std::string inode = std::to_string(inode_);
    struct Case {
        const char* what;
        std::string intent;  // the text of the intent file
        std::string tail;    // bytes after the new archive
        bool cutBack;        // the archive goes back to what it was before NEW.C
    };
    const Case cases[] = {
        {"empty", "", "", false},
        {"garbage", "garbage\n", "", false},
        {"long", std::string(1 << 20, 'x'), "", false},
        {"another file", "pkzip append\nold length " + old + "\ninode 1\n", "", false},
        {"a length past the end", "pkzip append\nold length 999999999\ninode " + inode + "\n", "",
         false},
        {"a length inside a member", "pkzip append\nold length 100\ninode " + inode + "\n", "",
         false},
        {"a length with more after it",
         "pkzip append\nold length " + old + "\ninode " + inode + "\nmore\n", "", false},
        {"the whole append", "pkzip append\nold length " + old + "\ninode " + inode + "\n", "",
         false},
        {"an append cut short", "pkzip append\nold length " + old + "\ninode " + inode + "\n",
         "PK\x03\x04partial", true},
    };
    const std::vector<std::vector<std::string>> tools = {
        {ukaz(), "HRY"},
        {pkunzip(), "-e", "-o", "HRY", "GAME.C", box.d().string()},
        {pkzip(), "-d", "HRY", "NOT.THERE"}};
    for (const auto& c : cases) {
        for (const auto& tool : tools) {
            writeFile(archive(), new_ + c.tail);
            ASSERT_EQ(inodeOf(archive()), inode_);
            writeFile(intent(), c.intent);
            const auto run = box.run(tool.front(), std::vector(tool.begin() + 1, tool.end()));
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
            EXPECT_FALSE(fs::exists(intent())) << c.what;
            EXPECT_TRUE(readFile(archive()) == (c.cutBack ? old_ : new_ + c.tail)) << c.what;
        }
    }
}

TEST_F(AppendRepairTest, WhatStandsAtTheIntentsNameIsNeverFollowedNorWaitedOn) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& intent, const fs::path& archive);
    };
    const Case cases[] = {
        {"a directory", [](const auto& i, const auto&) { fs::create_directory(i); }},
        {"a FIFO", [](const auto& i, const auto&) { ASSERT_EQ(::mkfifo(i.c_str(), 0644), 0); }},
        {"a link to the archive", [](const auto& i, const auto& a) { fs::create_symlink(a, i); }},
    };
    writeFile(box.root() / "NEXT.C", "int next;\n");
    for (const auto& c : cases) {
        writeFile(archive(), new_);
        c.make(intent(), archive());
        EXPECT_EQ(box.run(ukaz(), {"HRY"}).out, "GAME.C\nraw.bin\nNEW.C\n") << c.what;
        // An add cannot note its intent there: it fails and leaves the archive alone.
        expectFailure(box.run(pkzip(), {"-a", "HRY", (box.root() / "NEXT.C").string()}));
        EXPECT_TRUE(readFile(archive()) == new_) << c.what;
        fs::remove(intent());
    }
}

TEST_F(AppendRepairTest, AReaderThatMayNotWriteReadsTheOldArchive) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write everywhere";
    }
    writeFile(archive(), new_ + "PK\x03\x04partial");
    writeFile(intent(), "pkzip append\nold length " + std::to_string(old_.size()) + "\ninode " +
                            std::to_string(inode_) + "\n");
    ::chmod(archive().c_str(), 0444);
    ::chmod(box.c().c_str(), 0555);
    const auto run = box.run(ukaz(), {"HRY"});
    ::chmod(box.c().c_str(), 0755);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "GAME.C\nraw.bin\n");
    EXPECT_TRUE(fs::exists(intent())) << "left for a run that may settle it";
}

}  // namespace
}  // namespace archivers::testing
