#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archivers/AppendIntent.h"
#include "tests/archivers/Sandbox.h"
#include "tests/archivers/StoppedAppend.h"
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

    // The archive after an append of a member that was stopped just before it cut its saved
    // directory away, and its intent.
    void appendOne() {
        // Large enough beside its directory that the add appends.
        writeArchive(archive(),
                     {{"GAME.C", std::string(300, 'g') + "end\n"}, {"raw.bin", noise(600), true}});
        before_ = readFile(archive());
        writeFile(box.root() / "in" / "ADDED.C", "int added;\n");
        killAppend(box, archive(), box.root() / "in" / "ADDED.C", Left::wholeAppend);
        good_ = readFile(archive());
        intent_ = readFile(box.c() / ".HRY.ZIP.intent");
        oldLength_ = beforeDirectory(before_).size();
        const int directory = ::open(box.c().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto found = findIntent(directory, "HRY.ZIP");
        ::close(directory);
        ASSERT_TRUE(found && found->intent);
        // What the append wrote: the new archive, the note of its end, the saved copy.
        const std::size_t note = found->intent->savedAt - 4096;
        for (std::size_t at = oldLength_; at < good_.size(); ++at) {
            if (at == good_.find_last_not_of('\0', note - 1) + 1) {
                at = note;
            } else if (at == note + 16) {
                at = found->intent->savedAt;
            }
            written_.push_back(at);
        }
        fs::remove(box.c() / ".HRY.ZIP.intent");
        ASSERT_EQ(good_.compare(0, oldLength_, before_, 0, oldLength_), 0) << "appended";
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
            EXPECT_TRUE(settled == damaged || settled == damaged.substr(0, settled.size()) ||
                        settled == before_)
                << what << ": settled by keeping it, or putting the old archive back";
        }
        // An intent stays only beside an archive that is neither the old one nor the new one,
        // which nothing updates.
        const bool undecided = update.status != 0 && fs::exists(box.c() / ".HRY.ZIP.intent");
        EXPECT_EQ(entries(box.c()).size(), (fs::exists(archive()) ? 1u : 0u) + (undecided ? 1 : 0))
            << what;
        fs::remove(box.c() / ".HRY.ZIP.intent");
    }

    Sandbox box;
    std::string good_;
    std::string intent_;
    std::string before_;                // the archive before the append
    std::vector<std::size_t> written_;  // the offsets the append wrote, the zeros between left out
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
    for (const std::size_t at : written_) {
        std::string bytes = good_;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xff);
        writeFile(archive(), bytes);
        runEveryTool("byte " + std::to_string(at) + " flipped, an intent beside");
    }
}

TEST_F(DamageTest, CutAtEveryLengthBesideAStoppedAppend) {
    appendOne();
    for (const std::size_t size : written_) {
        writeFile(archive(), good_.substr(0, size));
        runEveryTool("cut to " + std::to_string(size) + " bytes, an intent beside");
    }
}

}  // namespace
}  // namespace archivers::testing
