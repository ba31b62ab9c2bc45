#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// Every byte of an archive flipped, and the archive cut at every length: whatever the bytes
// say, each tool ends by itself with 0 or a one-line failure, leaves nothing behind, writes
// nothing but the member into the destination, and a failed update leaves the archive as it
// was.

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

    // Runs every tool on the archive as it lies now.
    void runEveryTool(const std::string& what) const {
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
        const auto update = box.run(pkzip(), {"-a", "HRY", (box.root() / "in" / "NEW.C").string()});
        expectEndsCleanly(update, what + ", pkzip");
        if (update.status != 0) {
            EXPECT_TRUE(readFile(archive()) == damaged) << what;
        }
        EXPECT_EQ(entries(box.c()).size(), fs::exists(archive()) ? 1u : 0u) << what;
    }

    Sandbox box;
    std::string good_;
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

}  // namespace
}  // namespace archivers::testing
