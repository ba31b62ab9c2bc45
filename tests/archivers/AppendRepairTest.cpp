#include "archivers/AppendRepair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/StoppedAppend.h"
#include "tests/archivers/ZipFixtures.h"

// What a stopped append left, settled from the archive, the saved copy of its old directory and
// its intent, whatever the bytes and the intent say: the old archive comes back exactly, or the
// new one is kept whole, and no hostile intent can make a tool cut an archive it does not
// describe.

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

// An archive before and after pkzip appended a member to it; the same append stopped once it had
// written all but cut away the saved directory, with its intent; and the same member appended
// as the earlier layout's appends wrote it, past the old end.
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
        writeFile(archive(), old_);
        killAppend(box, archive(), box.root() / "NEW.C", Left::wholeAppend);
        stopped_ = readFile(archive());
        const auto found = findIntent(dirFd(), "HRY.ZIP");
        if (found && found->intent) {
            intent_ = *found->intent;
        }
        intentText_ = readFile(intent());
        fs::remove(intent());
        writeFile(archive(), old_);
        appendTheEarlierWay(archive(), "NEW.C", "int added;\n");
        earlier_ = readFile(archive());
        writeFile(archive(), new_);
    }
    ~AppendRepairTest() override { ::close(dir_); }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }
    [[nodiscard]] fs::path intent() const { return box.c() / ".HRY.ZIP.intent"; }
    [[nodiscard]] int dirFd() {
        if (dir_ < 0) {
            dir_ = ::open(box.c().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        return dir_;
    }

    [[nodiscard]] AppendVerdict judge(const std::string& bytes) const {
        return judgeAppend(bytesOf(bytes), inode_, intent_);
    }
    // The stopped append as a power cut may leave it: what it wrote over the old directory from
    // offset at on not yet on the disk (the old bytes there, zeros past the old end).
    [[nodiscard]] std::string tornFrom(std::size_t at) const {
        std::string bytes = stopped_;
        for (std::size_t i = at; i < intent_.savedAt - 4096; ++i) {
            bytes[i] = i < old_.size() ? old_[i] : '\0';
        }
        return bytes;
    }

    Sandbox box;
    int dir_ = -1;
    std::string old_;
    std::string new_;
    std::string stopped_;
    std::string earlier_;
    AppendIntent intent_;
    std::string intentText_;
    std::uint64_t inode_ = 0;
};

TEST_F(AppendRepairTest, AWholeAppendIsKeptAndAnyLessIsPutBack) {
    ASSERT_GT(new_.size(), old_.size());
    ASSERT_GT(stopped_.size(), new_.size());
    ASSERT_EQ(stopped_.compare(0, new_.size(), new_), 0);
    ASSERT_EQ(intent_.directoryAt, beforeDirectory(old_).size());
    ASSERT_EQ(intent_.oldLength, old_.size());
    EXPECT_EQ(judge(stopped_), AppendVerdict::keep);
    EXPECT_EQ(judge(new_), AppendVerdict::keep) << "the saved copy already cut away";
    EXPECT_EQ(judge(old_), AppendVerdict::cutBack) << "nothing appended, nothing to cut";
    // The saved copy written, or part of it, before it was on the disk.
    for (std::size_t size = intent_.savedAt; size < stopped_.size(); size += 7) {
        std::string saving = old_ + std::string(stopped_.size() - old_.size(), '\0');
        std::copy(stopped_.begin() + static_cast<std::ptrdiff_t>(intent_.savedAt),
                  stopped_.begin() + static_cast<std::ptrdiff_t>(size),
                  saving.begin() + static_cast<std::ptrdiff_t>(intent_.savedAt));
        EXPECT_EQ(judge(saving.substr(0, size)), AppendVerdict::cutBack) << "saved to " << size;
        EXPECT_EQ(judge(saving), AppendVerdict::cutBack) << "saved to " << size << ", zeros";
    }
    // What was written over the old directory, torn anywhere.
    for (std::size_t at = intent_.directoryAt; at < new_.size(); ++at) {
        const std::string torn = tornFrom(at);
        // The last bytes of the end record are zeros, as the disk had them.
        const bool whole = torn.compare(0, new_.size(), new_) == 0;
        EXPECT_EQ(judge(torn), whole ? AppendVerdict::keep : AppendVerdict::cutBack)
            << "torn from " << at;
    }
}

TEST_F(AppendRepairTest, EveryByteOfTheAppendFlippedIsPutBackOrStillReadsWhole) {
    int kept = 0;
    for (std::size_t at = intent_.directoryAt; at < stopped_.size(); ++at) {
        if (at >= new_.size() && at < intent_.savedAt - 4096) {
            at = intent_.savedAt - 4096;  // the hole between
        }
        std::string bytes = stopped_;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xff);
        const AppendVerdict verdict = judge(bytes);
        if (verdict == AppendVerdict::cutBack || at >= new_.size()) {
            EXPECT_NE(verdict, AppendVerdict::undecided) << "byte " << at;
            continue;
        }
        // Only what no reader goes by: the record's "made by", internal and external
        // attributes, and the comment's length, which read as a comment cut short. The members
        // still read and check.
        ++kept;
        writeFile(archive(), bytes.substr(0, new_.size()));
        EXPECT_EQ(box.run(ukaz(), {"HRY"}).out, "GAME.C\nraw.bin\nNEW.C\n") << "byte " << at;
        const auto extracted = box.run(pkunzip(), {"-e", "-o", "HRY", "NEW.C", box.d().string()});
        EXPECT_EQ(extracted.status, 0) << at << ": " << extracted.err;
        EXPECT_EQ(readFile(box.d() / "NEW.C"), readFile(box.root() / "NEW.C")) << at;
    }
    EXPECT_LE(kept, 10);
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
        {"an intent cut short", intentText_.substr(0, intentText_.size() / 2), "", false},
        {"another file", "pkzip append\nold length " + old + "\ninode 1\n", "", false},
        {"a length past the end", "pkzip append\nold length 999999999\ninode " + inode + "\n", "",
         false},
        {"a length inside a member", "pkzip append\nold length 100\ninode " + inode + "\n", "",
         false},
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
    // An intent of the earlier layout, whose append wrote past the old end.
    const std::string earlier = "pkzip append\nold length " + old + "\ninode " + inode + "\n";
    for (const auto& [tail, settled] :
         {std::pair{std::string(), earlier_}, std::pair{std::string("PK\x03\x04partial"), old_}}) {
        for (const auto& tool : tools) {
            writeFile(archive(), earlier_ + tail);
            writeFile(intent(), earlier);
            const auto run = box.run(tool.front(), std::vector(tool.begin() + 1, tool.end()));
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_FALSE(fs::exists(intent()));
            EXPECT_TRUE(readFile(archive()) == settled) << tail;
        }
    }
}

// What no run of pkzip writes at the intent's name: readers read the archive as it is, an update
// fails with the reason and changes nothing, and the file stays for its owner.
TEST_F(AppendRepairTest, AnIntentNoRunWroteStopsUpdatesButNotReaders) {
    const std::string cases[] = {"garbage\n", std::string(1 << 20, 'x'), intentText_ + "more\n"};
    writeFile(box.root() / "NEXT.C", "int next;\n");
    for (const auto& text : cases) {
        writeFile(archive(), new_);
        writeFile(intent(), text);
        EXPECT_EQ(box.run(ukaz(), {"HRY"}).out, "GAME.C\nraw.bin\nNEW.C\n");
        const auto run = box.run(pkzip(), {"-a", "HRY", (box.root() / "NEXT.C").string()});
        expectFailure(run);
        EXPECT_TRUE(run.err.find(".HRY.ZIP.intent holds no intent") != std::string::npos)
            << run.err;
        EXPECT_TRUE(readFile(archive()) == new_);
        EXPECT_TRUE(readFile(intent()) == text);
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
        {"a symbolic link", [](const auto& i, const auto& a) { fs::create_symlink(a, i); }},
    };
    writeFile(box.root() / "NEXT.C", "int next;\n");
    for (const auto& c : cases) {
        writeFile(archive(), new_);
        c.make(intent(), archive());
        EXPECT_EQ(box.run(ukaz(), {"HRY"}).out, "GAME.C\nraw.bin\nNEW.C\n") << c.what;
        // An add cannot note its intent there: it fails, says what stands there, and leaves the
        // archive alone.
        const auto add = box.run(pkzip(), {"-a", "HRY", (box.root() / "NEXT.C").string()});
        expectFailure(add);
        // The line keeps to 60 columns: what stands there may be cut short in it.
        EXPECT_NE(add.err.find(".HRY.ZIP.intent is a"), std::string::npos) << add.err;
        EXPECT_TRUE(add.err.ends_with(": Path/File access error\n")) << c.what << ": " << add.err;
        EXPECT_TRUE(readFile(archive()) == new_) << c.what;
        fs::remove(intent());
    }
}

TEST_F(AppendRepairTest, AReaderThatMayNotWriteReadsTheOldArchive) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write everywhere";
    }
    writeFile(archive(), stopped_);
    writeFile(intent(), intentText_);
    const std::string torn = tornFrom(intent_.directoryAt + 40);
    writeFile(archive(), torn);
    ::chmod(archive().c_str(), 0444);
    ::chmod(box.c().c_str(), 0555);
    const auto run = box.run(ukaz(), {"HRY"});
    ::chmod(box.c().c_str(), 0755);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "GAME.C\nraw.bin\n");
    EXPECT_TRUE(fs::exists(intent())) << "left for a run that may settle it";
    EXPECT_TRUE(readFile(archive()) == torn);
}

}  // namespace
}  // namespace archivers::testing
