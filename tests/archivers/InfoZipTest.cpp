#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"

// Our archives are real ZIP archives: Info-ZIP reads what we write, and we read what it
// writes, byte for byte.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct Sample {
    std::string name;
    std::string data;
};

[[nodiscard]] std::vector<Sample> samples() {
    return {{"GAME.C", "int main(void) { return 0; }\r\n"},
            {"notes.txt", std::string(20000, 'a') + "end\n"},
            {"Noise.Bin", noise(300000)},
            {"EMPTY", ""}};
}

class InfoZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(zipProgram) || !fs::exists(unzipProgram)) {
            GTEST_SKIP() << "Info-ZIP is not installed";
        }
        fs::create_directory(box.root() / "in");
        for (const auto& sample : samples()) {
            writeFile(box.root() / "in" / sample.name, sample.data);
        }
    }

    [[nodiscard]] std::string inputPath(const std::string& name) const {
        return (box.root() / "in" / name).string();
    }
    [[nodiscard]] std::string archive() const { return (box.c() / "HRY.ZIP").string(); }

    void expectUnzipReads(const std::vector<Sample>& expected) const {
        const auto test = box.run(unzipProgram, {"-t", archive()});
        EXPECT_EQ(test.status, 0) << test.out;
        for (const auto& sample : expected) {
            const auto piped = box.run(unzipProgram, {"-p", archive(), sample.name});
            EXPECT_EQ(piped.status, 0) << sample.name;
            EXPECT_TRUE(piped.out == sample.data) << sample.name;
        }
    }

    Sandbox box;
};

TEST_F(InfoZipTest, UnzipReadsWhatPkzipWrites) {
    for (const auto& sample : samples()) {
        ASSERT_EQ(box.run(pkzip(), {"-a", "HRY", inputPath(sample.name)}).status, 0);
    }
    expectUnzipReads(samples());

    // After a replace and a delete the untouched members still read back the same.
    writeFile(box.root() / "in" / "GAME.C", "changed\n");
    ASSERT_EQ(box.run(pkzip(), {"-a", "HRY", inputPath("GAME.C")}).status, 0);
    ASSERT_EQ(box.run(pkzip(), {"-d", "HRY", "NOTES.TXT"}).status, 0);
    auto expected = samples();
    expected[0].data = "changed\n";
    expected.erase(expected.begin() + 1);
    expectUnzipReads(expected);
}

// zipinfo's method of each member: "defN" is normal deflation (level 6, as zip deflates;
// level 9 would show "defX"), "stor" stored as it is.
[[nodiscard]] std::string methodOf(const std::string& zipinfo, const std::string& name) {
    const auto at = zipinfo.find(" " + name + "\n");
    const auto line = zipinfo.rfind('\n', at) + 1;
    for (const std::string method : {"defN", "defX", "defF", "defS", "stor"}) {
        const auto found = zipinfo.find(method, line);
        if (found != std::string::npos && found < at) {
            return method;
        }
    }
    return "?";
}

TEST_F(InfoZipTest, PkzipDeflatesAtZipsOwnLevelAndStoresWhatDeflateEnlarges) {
    for (const auto& sample : samples()) {
        ASSERT_EQ(box.run(pkzip(), {"-a", "HRY", inputPath(sample.name)}).status, 0);
    }
    // A replaced member too: a replace is a rewrite of the archive, an add an append.
    writeFile(box.root() / "in" / "notes.txt", std::string(30000, 'b') + "end\n");
    ASSERT_EQ(box.run(pkzip(), {"-a", "HRY", inputPath("notes.txt")}).status, 0);
    const auto info = box.run(unzipProgram, {"-Z", archive()});
    EXPECT_EQ(methodOf(info.out, "notes.txt"), "defN") << info.out;
    // Deflate would make these larger (30 bytes of C, noise, nothing), as zip finds.
    for (const std::string name : {"GAME.C", "Noise.Bin", "EMPTY"}) {
        EXPECT_EQ(methodOf(info.out, name), "stor") << name << "\n" << info.out;
    }
}

// zip's own archives, the same forced into the ZIP64 form, and with data descriptors.
const std::vector<std::string> zipForms[] = {
    {"-q", "-j"}, {"-q", "-j", "-fz"}, {"-q", "-j", "-fd"}};

TEST_F(InfoZipTest, OurToolsReadWhatZipWrites) {
    for (const auto& form : zipForms) {
        fs::remove(archive());
        auto args = form;
        args.push_back(archive());
        for (const auto& sample : samples()) {
            args.push_back(inputPath(sample.name));
        }
        ASSERT_EQ(box.run(zipProgram, args).status, 0);

        const auto listing = box.run(ukaz(), {"HRY"});
        EXPECT_EQ(listing.status, 0) << listing.err;
        EXPECT_EQ(listing.out, "GAME.C\nnotes.txt\nNoise.Bin\nEMPTY\n");

        fs::remove_all(box.d() / "out");
        fs::create_directory(box.d() / "out");
        for (const auto& sample : samples()) {
            const auto run = box.run(pkunzip(), {"-e", "HRY", sample.name, "D:\\OUT\\"});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(readFile(box.d() / "out" / sample.name) == sample.data) << sample.name;
        }
    }
}

TEST_F(InfoZipTest, PkzipUpdatesAnArchiveThatZipWrote) {
    for (const auto& form : zipForms) {
        fs::remove(archive());
        auto args = form;
        args.insert(args.end(), {archive(), inputPath("notes.txt"), inputPath("Noise.Bin")});
        ASSERT_EQ(box.run(zipProgram, args).status, 0);
        ASSERT_EQ(box.run(pkzip(), {"-a", "HRY", inputPath("GAME.C")}).status, 0);
        const auto all = samples();
        expectUnzipReads({all[0], all[1], all[2]});
        ASSERT_EQ(box.run(pkzip(), {"-d", "HRY", "notes.txt"}).status, 0);
        expectUnzipReads({all[0], all[2]});
        // A replace rewrites the archive, the members after the new data moved.
        writeFile(box.root() / "in" / "Noise.Bin", noise(200000, 7));
        ASSERT_EQ(box.run(pkzip(), {"-a", "HRY", inputPath("Noise.Bin")}).status, 0);
        expectUnzipReads({all[0], {"Noise.Bin", noise(200000, 7)}});
        writeFile(box.root() / "in" / "Noise.Bin", all[2].data);
    }
}

}  // namespace
}  // namespace archivers::testing
