/*
 * Runs pkzip as a child process on HRY.ZIP in a temporary C: directory and checks what becomes of
 * the archive. A test builds a starting state with writeArchive, writeFile or earlier adds, runs
 * updates through the fixture, then reads the archive back by member name, member data or raw
 * bytes. Byte comparisons need the contents captured after the setup, including any damage, and
 * before the run. The expectations pair up: a successful update keeps the order and spelling of
 * the other members, a refused one changes no byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

namespace archivers::testing {
namespace {

using Names = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so each starts with empty drives of its own.
class PkzipTest : public ::testing::Test {
protected:
    [[nodiscard]] std::filesystem::path archive() const { return box.c() / "HRY.ZIP"; }

    // A file to add, in a directory of its own so that names may differ only in case.
    [[nodiscard]] std::string input(const std::string& dir, const std::string& name,
                                    const std::string& bytes) const {
        // A directory that exists already is accepted, so one test can put several files into
        // "in".
        std::filesystem::create_directories(box.root() / dir);
        writeFile(box.root() / dir / name, bytes);
        return (box.root() / dir / name).string();
    }

    // The child runs in the C: directory by default, so the bare "HRY" lands at archive(); the
    // tool supplies the extension.
    [[nodiscard]] ToolRun add(const std::string& path, const RunOptions& options = {}) const {
        return box.run(pkzip(), {"-a", "HRY", path}, options);
    }
    [[nodiscard]] ToolRun remove(const std::string& member) const {
        return box.run(pkzip(), {"-d", "HRY", member});
    }

    Sandbox box;
};

TEST_F(PkzipTest, AddStoresTheFileUnderItsBareName) {
    const auto run = add(input("src", "Game.c", "int main() {}\n"));
    expectSuccess(run);
    EXPECT_EQ(memberNames(archive()), Names{"Game.c"});
    EXPECT_EQ(memberData(archive(), "Game.c"), "int main() {}\n");
}

TEST_F(PkzipTest, AddReplacesAMemberOfTheSameNameKeepingItsSpelling) {
    expectSuccess(add(input("one", "game.c", "old")));
    // Noise hardly compresses, so the replace that follows has to carry about 50000 bytes across.
    // The same size gives the same bytes again, which lets the last check regenerate them.
    expectSuccess(add(input("two", "other.txt", noise(50000))));
    expectSuccess(add(input("three", "GAME.C", "new")));
    EXPECT_EQ(memberNames(archive()), (Names{"game.c", "other.txt"}));
    EXPECT_EQ(memberData(archive(), "game.c"), "new");
    EXPECT_EQ(memberData(archive(), "other.txt"), noise(50000));
}

TEST_F(PkzipTest, AddLeavesOneMemberWhereNamesDifferedOnlyInCase) {
    struct Case {
        std::string added;
        std::string replaced;  // keeps its place and spelling
        Names left;
    };
    // Adding A.txt matches both a.txt and A.TXT, neither exactly: a.txt takes the data in first
    // place and A.TXT goes, leaving a.txt, B. Adding A.TXT matches the third member exactly, so
    // that one stays behind B and a.txt goes.
    const Case cases[] = {
        {"A.txt", "a.txt", {"a.txt", "B"}},  // no exact match: the first
        {"A.TXT", "A.TXT", {"B", "A.TXT"}},  // the exact match
        {"a.txt", "a.txt", {"a.txt", "B"}},
    };
    for (const auto& c : cases) {
        // Each case needs the three members back, since the one before has merged two of them.
        writeArchive(archive(), {{"a.txt", "1"}, {"B", "2"}, {"A.TXT", "3"}});
        expectSuccess(add(input(c.added, c.added, "4")));
        EXPECT_EQ(memberNames(archive()), c.left) << c.added;
        EXPECT_EQ(memberData(archive(), c.replaced), "4") << c.added;
    }
}

TEST_F(PkzipTest, AddTakesAZeroByteArchiveForANewOne) {
    // Even a zip archive without members has an end record, so zero bytes are no valid archive and
    // need this special treatment.
    writeFile(archive(), "");
    expectSuccess(add(input("in", "X.C", "x")));
    EXPECT_EQ(memberNames(archive()), Names{"X.C"});
}

TEST_F(PkzipTest, DeleteFindsTheMemberWithoutRegardToCase) {
    writeArchive(archive(), {{"Game.C", "1"}, {"other", "2"}, {"GAME.c", "3"}});
    // Neither Game.C nor GAME.c is spelled like the argument, and both must go in one call.
    expectSuccess(remove("game.c"));
    EXPECT_EQ(memberNames(archive()), Names{"other"});
}

TEST_F(PkzipTest, DeletingWhatIsNotThereSucceeds) {
    // The caller relies on the member being gone, and it is.
    expectSuccess(remove("GAME.C"));
    EXPECT_FALSE(std::filesystem::exists(archive()));

    writeFile(archive(), "");
    expectSuccess(remove("GAME.C"));
    EXPECT_EQ(readFile(archive()), "");

    writeArchive(archive(), {{"other", "2"}});
    // Bytes are compared, not names: a needless rewrite could keep the member list and still
    // change the file.
    const auto before = readFile(archive());
    expectSuccess(remove("GAME.C"));
    EXPECT_EQ(readFile(archive()), before);
}

TEST_F(PkzipTest, DeletingTheLastMemberLeavesWhatTheNextAddAccepts) {
    expectSuccess(add(input("in", "ONLY.C", "1")));
    expectSuccess(remove("only.c"));
    // With no member left the file itself goes, so the next add starts as if there had never been
    // an archive.
    EXPECT_FALSE(std::filesystem::exists(archive()));
    expectSuccess(add(input("in", "NEXT.C", "2")));
    EXPECT_EQ(memberNames(archive()), Names{"NEXT.C"});
}

TEST_F(PkzipTest, AFailedAddLeavesTheArchiveAlone) {
    writeArchive(archive(), {{"other", "2"}});
    const auto before = readFile(archive());
    std::filesystem::create_directory(box.root() / "adir");
    const std::string missing = (box.root() / "missing.c").string();
    const std::string directory = (box.root() / "adir").string();
    // The list covers an absent file, a directory and a DOS path into a directory that C: does not
    // have. The explicit std::string keeps the elements of one type; with a bare literal the
    // braced list could not be deduced.
    for (const auto& path : {missing, directory, std::string("C:\\NOPE\\X.C")}) {
        expectFailure(add(path));
        EXPECT_EQ(readFile(archive()), before) << path;
    }
    // Without an archive beforehand, a failed add must not leave a new one behind.
    std::filesystem::remove(archive());
    expectFailure(add(missing));
    EXPECT_FALSE(std::filesystem::exists(archive()));
}

TEST_F(PkzipTest, AnUnreadableInputLeavesTheArchiveAlone) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    writeArchive(archive(), {{"other", "2"}});
    const auto before = readFile(archive());
    const auto path = input("in", "SECRET.C", "x");
    ::chmod(path.c_str(), 0);
    expectFailure(add(path));
    EXPECT_EQ(readFile(archive()), before);
}

TEST_F(PkzipTest, AnInterruptedUpdateLeavesTheOldArchiveByteForByte) {
    writeArchive(archive(), {{"first", noise(100000, 1)}});
    const auto before = readFile(archive());
    // The input and the captured output lie in the sandbox root, not on C:, so this listing
    // changes only if pkzip leaves something there.
    const auto listing = entries(box.c());
    const auto path = input("in", "SECOND", noise(100000, 2));
    // The new archive cannot grow past 150 KB: its write fails half way.
    RunOptions limited;
    // Two members of 100000 incompressible bytes need over 200000, while the old archive alone
    // fits the limit. expectFailure also wants a status below 128, so the tool must report the
    // failed write and not die of SIGXFSZ.
    limited.fileSizeLimit = 150000;
    const auto run = add(path, limited);
    expectFailure(run);
    EXPECT_EQ(readFile(archive()), before);
    EXPECT_EQ(entries(box.c()), listing) << "no temporary file left behind";
}

TEST_F(PkzipTest, AReadOnlyDirectoryLeavesTheOldArchive) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into every directory";
    }
    writeArchive(archive(), {{"first", "1"}});
    const auto before = readFile(archive());
    const auto path = input("in", "SECOND", "2");
    ::chmod(box.c().c_str(), 0555);
    // Mode 0555 forbids creating, renaming or deleting entries in the directory, though the
    // archive's own mode is unchanged.
    expectFailure(add(path));
    expectFailure(remove("first"));
    ::chmod(box.c().c_str(), 0755);
    EXPECT_EQ(readFile(archive()), before);
}

TEST_F(PkzipTest, AMemberWithDamagedDataIsCopiedAsItIs) {
    // As zip does: the headers are checked before an update, the members' data is not read.
    const auto data = noise(5000);
    writeArchive(archive(), {{"damaged.bin", data, true}, {"other", "2"}});
    const auto at = offsetOf(archive(), data);
    // Byte 100 of 5000 lies well inside the data, so the headers stay intact and only the checksum
    // no longer fits.
    flipByte(archive(), at + 100);
    // Taken after the flip, so finding this slice later proves that the damaged bytes were copied.
    const auto damaged = readFile(archive()).substr(at, data.size());
    expectSuccess(add(input("in", "NEW.C", "3")));
    EXPECT_EQ(memberNames(archive()), (Names{"damaged.bin", "other", "NEW.C"}));
    EXPECT_NE(readFile(archive()).find(damaged), std::string::npos);
    // The old checksum must travel with the data; a recomputed one would pass the damage off as
    // good.
    EXPECT_EQ(memberData(archive(), "damaged.bin"), std::nullopt);
}

TEST_F(PkzipTest, ADamagedArchiveIsNeverRewritten) {
    struct Damage {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, with auto taken as the
        // path type.
        void (*apply)(const std::filesystem::path&);
        // An add appends where the directory reads, leaving every member's byte as it lies:
        // the local headers are checked against their records only where a rewrite copies them.
        bool appendable;
    };
    // In the last row, the name follows the 30 fixed bytes of its local header, so going back 30
    // finds the header's start and 10 more its time field. For a header at offset 0, the name is
    // at 30 and the flipped byte at 10.
    const Damage damages[] = {
        {"truncated to half",
         [](const auto& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); },
         false},
        {"last byte cut",
         [](const auto& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) - 1); },
         false},
        {"not an archive", [](const auto& p) { writeFile(p, "plain text, no archive\n"); }, false},
        // Its time: a local header that names another file is refused by every reader.
        {"local header damaged",
         [](const auto& p) { flipByte(p, offsetOf(p, "first.txt") - 30 + 10); }, true},
    };
    for (const auto& damage : damages) {
        writeArchive(archive(), {{"first.txt", noise(3000)}, {"second.txt", "2"}});
        damage.apply(archive());
        const auto before = readFile(archive());
        // A delete copies the remaining members into a new archive, so each of the four kinds of
        // damage must stop it.
        expectFailure(remove("second.txt"));
        EXPECT_EQ(readFile(archive()), before) << damage.what;
        expectFailure(add(input("in", "second.txt", "3")));
        EXPECT_EQ(readFile(archive()), before) << damage.what << ": a replace rewrites";
        // third.txt is a new name and would be appended, which is why the outcome depends on
        // appendable here and not for second.txt above.
        const auto added = add(input("in", "third.txt", "3"));
        if (damage.appendable) {
            expectSuccess(added);
            const std::string members = beforeDirectory(before);
            EXPECT_TRUE(readFile(archive()).substr(0, members.size()) == members) << damage.what;
            // Extracting by name shows that the rewritten directory leads to the new member
            // despite the damaged header before it.
            expectSuccess(box.run(pkunzip(), {"-e", "-o", "HRY", "third.txt", box.d().string()}));
            EXPECT_EQ(readFile(box.d() / "third.txt"), "3") << damage.what;
        } else {
            expectFailure(added);
            EXPECT_EQ(readFile(archive()), before) << damage.what;
        }
    }
}

}  // namespace
}  // namespace archivers::testing
