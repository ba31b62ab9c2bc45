/*
 * Runs pkzip on list files in a sandbox and judges it by its exit, its messages and the archive it
 * leaves. A test writes its files with input, hands their paths to list, and passes the @ argument
 * it gets back to add. Where nothing may change, the archive is read before and after the run and
 * compared byte for byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// pkzip -a ARCH @LIST: every file the list names added in one run, all of them or none, the
// archive's bytes before its old directory never touched.

namespace archivers::testing {
namespace {

namespace fsys = std::filesystem;
using Names = std::vector<std::string>;

// gtest builds a new fixture for each test, so no test sees another's archive; HRY.ZIP is not
// there until writeArchive or pkzip makes it.
class AddListTest : public ::testing::Test {
protected:
    [[nodiscard]] fsys::path archive() const { return box.c() / "HRY.ZIP"; }
    // Giving another dir lets names that would clash in the archive stand apart on the disk.
    [[nodiscard]] std::string input(const std::string& name, const std::string& bytes,
                                    const std::string& dir = "src") const {
        fsys::create_directories(box.root() / dir);
        writeFile(box.root() / dir / name, bytes);
        return (box.root() / dir / name).string();
    }
    // The list, its paths one a line.
    [[nodiscard]] std::string list(const std::vector<std::string>& paths,
                                   const std::string& end = "\n") const {
        std::string lines;
        for (const std::string& path : paths) {
            lines += path + end;
        }
        writeFile(box.root() / "list", lines);
        return "@" + (box.root() / "list").string();
    }
    [[nodiscard]] ToolRun add(const std::string& listArgument) const {
        return box.run(pkzip(), {"-a", "HRY", listArgument});
    }

    Sandbox box;
};

TEST_F(AddListTest, AddsEveryFileOfTheListInOneAppend) {
    writeArchive(archive(), {{"OLD.C", noise(20000)}});
    const std::string before = readFile(archive());
    // The sizes run from 0 to 70000 bytes, past 65536, and the list ends its lines with CR LF.
    const ToolRun run =
        add(list({input("A.C", "a"), input("B.PAS", noise(70000, 2)), input("C.BAS", "")}, "\r\n"));
    expectSuccess(run);
    EXPECT_EQ(run.out, "added 3 files to HRY.ZIP\n");
    EXPECT_EQ(memberNames(archive()), (Names{"OLD.C", "A.C", "B.PAS", "C.BAS"}));
    EXPECT_EQ(memberData(archive(), "B.PAS"), noise(70000, 2));
    EXPECT_EQ(memberData(archive(), "C.BAS"), "");
    EXPECT_EQ(memberData(archive(), "OLD.C"), noise(20000));
    const std::string after = readFile(archive());
    // These four bytes open a record of a ZIP's central directory, so their first place in the old
    // bytes marks where the members end and the old directory begins.
    const std::size_t firstRecord = before.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(firstRecord, std::string::npos);
    EXPECT_EQ(after.substr(0, firstRecord), before.substr(0, firstRecord))
        << "the bytes before the old directory";
    EXPECT_FALSE(fsys::exists(box.c() / ".HRY.ZIP.intent"));
}

TEST_F(AddListTest, MakesANewArchiveWithThemAll) {
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i) {
        paths.push_back(input("F" + std::to_string(i) + ".C", "/* " + std::to_string(i) + " */"));
    }
    // It lands between F4.C and F5.C, so 301 lines must still give 300 members.
    paths.insert(paths.begin() + 5, "");  // an empty line is passed over
    expectSuccess(add(list(paths)));
    const Names names = memberNames(archive());
    // Asserted, not expected: front() on an empty vector would be undefined.
    ASSERT_EQ(names.size(), 300u);
    EXPECT_EQ(names.front(), "F0.C");
    EXPECT_EQ(memberData(archive(), "F299.C"), "/* 299 */");
}

// Whatever stops the run leaves the archive as it was: a name the archive or the list holds
// already, a file gone or no file, a file of a name no member may have.
TEST_F(AddListTest, AFileThatCannotBeAddedAddsNone) {
    fsys::create_directories(box.root() / "dir");
    struct Case {
        std::vector<std::string> paths;
        std::string reason;
    };
    // A.C leads each list and could be added by itself, so a run that added files one by one would
    // show in the byte comparison.
    const std::string a = input("A.C", "a");
    // The first two cases clash only without regard to letter case: old.c with the archive's
    // OLD.C, a.c with the A.C earlier in the list.
    const Case cases[] = {
        {{a, input("old.c", "x", "other")}, "old.c is in HRY.ZIP already"},
        {{a, input("a.c", "again", "other")}, "A.C twice in the list"},
        {{a, (box.root() / "none.c").string()}, "File not found"},
        {{a, (box.root() / "dir").string()}, "dir"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that damage done in one does not carry into the next.
        writeArchive(archive(), {{"OLD.C", noise(5000)}});
        const std::string before = readFile(archive());
        const ToolRun run = add(list(c.paths));
        expectFailure(run);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(readFile(archive()), before) << c.reason;
        EXPECT_FALSE(fsys::exists(box.c() / ".HRY.ZIP.intent"));
    }
    expectFailure(add("@" + (box.root() / "no-list").string()));
}

TEST_F(AddListTest, AnEmptyListAddsNothing) {
    writeArchive(archive(), {{"OLD.C", "old"}});
    const std::string before = readFile(archive());
    expectSuccess(add(list({})));
    EXPECT_EQ(readFile(archive()), before);
}

}  // namespace
}  // namespace archivers::testing
