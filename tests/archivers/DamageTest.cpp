#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// Every byte of an archive flipped, and the archive cut at every length, also with the intent
// of a stopped append beside it: whatever the bytes say, each tool ends by itself with 0 or a
// one-line failure, leaves nothing behind (the intent settled), writes nothing but the member
// into the destination, and a failed update leaves the archive as it was.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class DamageTest : public ::testing::Test {
protected:
    DamageTest() {
        fs::create_directory(box.d() / "out");
        fs::create_directory(box.root() / "in");
        writeFile(box.root() / "in" / "NEW.C", "int added;\n");
        writeArchive(archive(),
                     {{"GAME.C", std::string(300, 'g') + "end\n"}, {"raw.bin", noise(40), true}});
        good_ = readFile(archive());
    }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }

    void expectEndsCleanly(const ToolRun& run, const std::string& what) const {
        EXPECT_TRUE(run.status == 0 || run.status == 1) << what << ": " << run.status;
        if (run.status != 0) {
            EXPECT_TRUE(isOneLine(run.err)) << what << ": " << run.err;
            EXPECT_FALSE(hasControlBytes(run.err)) << what;
        }
    }

    // The archive after an append of a member, and the intent such an append notes first.
    void appendOne() {
        // Large enough beside its directory that the add appends.
        writeArchive(archive(),
                     {{"GAME.C", std::string(300, 'g') + "end\n"}, {"raw.bin", noise(600), true}});
        const std::string before = readFile(archive());
        const std::string old = std::to_string(before.size());
        writeFile(box.root() / "in" / "ADDED.C", "int added;\n");
        expectSuccess(box.run(pkzip(), {"-a", "HRY", (box.root() / "in" / "ADDED.C").string()}));
        good_ = readFile(archive());
        ASSERT_EQ(good_.compare(0, before.size(), before), 0) << "appended";
        struct stat st {};
        ASSERT_EQ(::stat(archive().c_str(), &st), 0);
        oldLength_ = before.size();
        intent_ = "pkzip append\nold length " + old + "\ninode " + std::to_string(st.st_ino) + "\n";
    }

    // Runs every tool on the archive as it lies now, the intent beside it when there is one.
    void runEveryTool(const std::string& what) const {
        if (!intent_.empty()) {
            writeFile(box.c() / ".HRY.ZIP.intent", intent_);
        }
        const auto damaged = readFile(archive());
        expectEndsCleanly(box.run(ukaz(), {"HRY"}), what + ", ukaz");
        for (const std::string member : {"GAME.C", "raw.bin"}) {
            expectEndsCleanly(box.run(pkunzip(), {"-e", "-o", "HRY", member, "D:\\OUT\\"}),
                              what + ", pkunzip " + member);
        }
        for (const auto& name : entries(box.d() / "out")) {
            EXPECT_TRUE(name == "GAME.C" || name == "raw.bin") << what << ": " << name;
            fs::remove(box.d() / "out" / name);
        }
        const auto settled = readFile(archive());
        const auto update = box.run(pkzip(), {"-a", "HRY", (box.root() / "in" / "NEW.C").string()});
        expectEndsCleanly(update, what + ", pkzip");
        if (update.status != 0) {
            EXPECT_TRUE(readFile(archive()) == settled) << what;
        }
        if (intent_.empty()) {
            EXPECT_TRUE(settled == damaged) << what << ": only an update changes the archive";
        } else {
            EXPECT_TRUE(settled == damaged || settled == damaged.substr(0, settled.size()))
                << what << ": settled by keeping it or cutting it back";
        }
        EXPECT_EQ(entries(box.c()).size(), fs::exists(archive()) ? 1u : 0u) << what;
    }

    Sandbox box;
    std::string good_;
    std::string intent_;
    std::size_t oldLength_ = 0;  // where the append began: the bytes before are the old archive's
};

TEST_F(DamageTest, EveryByteFlipped) {
    for (std::size_t at = 0; at < good_.size(); ++at) {
        std::string bytes = good_;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xff);
        writeFile(archive(), bytes);
        runEveryTool("byte " + std::to_string(at) + " flipped");
    }
}

TEST_F(DamageTest, CutAtEveryLength) {
    for (std::size_t size = 0; size < good_.size(); ++size) {
        writeFile(archive(), good_.substr(0, size));
        runEveryTool("cut to " + std::to_string(size) + " bytes");
    }
}

// The old archive's bytes are the tables above; here the bytes the append wrote.
TEST_F(DamageTest, EveryByteFlippedBesideAStoppedAppend) {
    appendOne();
    for (std::size_t at = oldLength_; at < good_.size(); ++at) {
        std::string bytes = good_;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xff);
        writeFile(archive(), bytes);
        runEveryTool("byte " + std::to_string(at) + " flipped, an intent beside");
    }
}

TEST_F(DamageTest, CutAtEveryLengthBesideAStoppedAppend) {
    appendOne();
    for (std::size_t size = oldLength_; size < good_.size(); ++size) {
        writeFile(archive(), good_.substr(0, size));
        runEveryTool("cut to " + std::to_string(size) + " bytes, an intent beside");
    }
}

}  // namespace
}  // namespace archivers::testing
