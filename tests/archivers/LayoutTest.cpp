#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// An archive holds exactly its members, one directory and its end records, whatever updates it:
// readers that read a ZIP as a stream see every member and nothing else; a deleted member
// leaves none of its bytes; an archive cut short is damage, never an older archive; bytes after
// the end record stay after it.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Reads the archive on standard input as a stream, never seeking, as a ZIP from a pipe or the
// network is read: local header after local header until something else comes, each member's
// data checked against its CRC. Prints the names, one a line.
const char* const pythonStream = R"py(
import struct, sys, zlib
f = sys.stdin.buffer
while f.read(4) == b"PK\x03\x04":
    _, flags, method, _, _, crc, csize, size, nsize, esize = struct.unpack("<HHHHHIIIHH", f.read(26))
    name = f.read(nsize).decode("utf-8", "replace")
    f.read(esize)
    data = f.read(csize)
    data = zlib.decompress(data, -15) if method == 8 else data
    print(name if zlib.crc32(data) == crc and len(data) == size else name + " (damaged)")
)py";

const char* const javaStream = R"(
import java.util.zip.*;
public class Stream {
    public static void main(String[] args) throws Exception {
        ZipInputStream in = new ZipInputStream(System.in);
        byte[] buffer = new byte[8192];
        for (ZipEntry e; (e = in.getNextEntry()) != null;) {
            while (in.read(buffer) > 0) {
            }
            System.out.println(e.getName());
        }
    }
}
)";

const std::string bsdtarProgram = "/usr/bin/bsdtar";
const std::string javaProgram = "/usr/bin/java";

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(unzipProgram) || !fs::exists(pythonProgram)) {
            GTEST_SKIP() << "Info-ZIP's unzip and Python are the independent readers";
        }
        fs::create_directory(box.root() / "in");
        writeFile(box.root() / "stream.py", pythonStream);
        writeFile(box.root() / "Stream.java", javaStream);
    }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }

    [[nodiscard]] std::string input(const std::string& name, const std::string& bytes) const {
        writeFile(box.root() / "in" / name, bytes);
        return (box.root() / "in" / name).string();
    }

    [[nodiscard]] ToolRun add(const std::string& name, const std::string& bytes,
                              const RunOptions& options = {}) const {
        return box.run(pkzip(), {"-a", "HRY", input(name, bytes)}, options);
    }

    [[nodiscard]] ToolRun piped(const std::string& command) const {
        return box.run("/bin/sh", {"-c", command + " < '" + archive().string() + "'"});
    }

    // What each streaming reader there is lists of the archive, as it lists it.
    void expectStreamedAs(const std::string& names, const std::string& what) const {
        EXPECT_EQ(piped(pythonProgram + " '" + (box.root() / "stream.py").string() + "'").out,
                  names)
            << what << ", Python";
        if (fs::exists(bsdtarProgram)) {
            EXPECT_EQ(piped("cat | " + bsdtarProgram + " -tf -").out, names) << what << ", bsdtar";
        }
        if (fs::exists(javaProgram)) {
            EXPECT_EQ(piped(javaProgram + " '" + (box.root() / "Stream.java").string() + "'").out,
                      names)
                << what << ", Java";
        }
    }

    void expectOthersRead(const std::string& what) const {
        EXPECT_EQ(box.run(unzipProgram, {"-tq", archive().string()}).status, 0) << what;
        EXPECT_EQ(box.run(pythonProgram, {"-m", "zipfile", "-t", archive().string()}).status, 0)
            << what;
    }

    Sandbox box;
};

TEST_F(LayoutTest, StreamingReadersSeeEveryMemberAfterAppendsAndDeletes) {
    writeArchive(archive(), {{"A.C", noise(3000, 1)}, {"B.C", std::string(5000, 'b')}});
    std::string names = "A.C\nB.C\n";
    for (const std::string name : {"C.C", "D.C", "E.C", "F.C"}) {
        expectSuccess(add(name, noise(2000, name[0]) + name));
        names += name + "\n";
        expectStreamedAs(names, "after adding " + name);
    }
    expectSuccess(box.run(pkzip(), {"-a", "HRY", input("C.C", "C anew\n")}));
    expectStreamedAs(names, "after a replace");
    for (const auto& [member, left] :
         {std::pair{"A.C", "B.C\nC.C\nD.C\nE.C\nF.C\n"}, std::pair{"D.C", "B.C\nC.C\nE.C\nF.C\n"},
          std::pair{"F.C", "B.C\nC.C\nE.C\n"}}) {
        expectSuccess(box.run(pkzip(), {"-d", "HRY", member}));
        expectStreamedAs(left, std::string("after deleting ") + member);
    }
    expectOthersRead("after appends and deletes");
}

TEST_F(LayoutTest, ADeletedMemberLeavesNoneOfItsBytes) {
    for (const std::string gone : {"FIRST.TXT", "SECOND.TXT", "THIRD.TXT"}) {
        writeArchive(archive(), {{"FIRST.TXT", "secret FIRST\n", true},
                                 {"SECOND.TXT", "secret SECOND\n", true},
                                 {"THIRD.TXT", "secret THIRD\n", true}});
        expectSuccess(box.run(pkzip(), {"-d", "HRY", gone}));
        const std::string bytes = readFile(archive());
        const std::string secret = "secret " + gone.substr(0, gone.find('.'));
        EXPECT_EQ(bytes.find(secret), std::string::npos) << gone;
        EXPECT_EQ(bytes.find(gone), std::string::npos) << gone << ": not even its name";
        expectOthersRead("without " + gone);
    }
}

// Where an archive can be cut: the last end record, the whole directory, and every member's end.
// In the earlier layout a member's end may be where a directory left behind ends, and the bytes
// before it are then exactly the older archive; its other cuts are damage all the same.
[[nodiscard]] std::vector<std::pair<std::string, std::size_t>> cutsOf(const std::string& bytes,
                                                                      bool earlier) {
    std::vector<std::pair<std::string, std::size_t>> cuts{
        {"the last 22 bytes", bytes.size() - 22},
        {"the last directory", beforeDirectory(bytes).size()},
    };
    for (std::size_t at = bytes.find("PK\x03\x04", 1); !earlier && at != std::string::npos;
         at = bytes.find("PK\x03\x04", at + 1)) {
        cuts.emplace_back("to the member at " + std::to_string(at), at);
    }
    return cuts;
}

TEST_F(LayoutTest, AnArchiveCutShortIsDamagedNeverAnOlderOne) {
    for (const bool earlier : {false, true}) {
        writeArchive(archive(), {{"A.C", noise(3000, 1), true}});
        for (const std::string name : {"B.C", "C.C", "D.C"}) {
            if (earlier) {
                appendTheEarlierWay(archive(), name, noise(2000, name[0]));
            } else {
                expectSuccess(add(name, noise(2000, name[0])));
            }
        }
        const std::string whole = readFile(archive());
        for (const auto& [what, size] : cutsOf(whole, earlier)) {
            const std::string label = (earlier ? "the earlier layout, " : "") + what;
            const std::string cut = whole.substr(0, size);
            writeFile(archive(), cut);
            for (const auto& run :
                 {box.run(ukaz(), {"HRY"}), box.run(pkunzip(), {"-e", "-o", "HRY", "A.C", "D:\\"}),
                  add("NEW.C", "int added;\n"), box.run(pkzip(), {"-d", "HRY", "B.C"})}) {
                expectFailure(run);
                EXPECT_TRUE(run.err.ends_with(": Disk-media error\n")) << label << ": " << run.err;
            }
            EXPECT_TRUE(readFile(archive()) == cut) << label;
            EXPECT_EQ(besideArchive(archive()), Names{}) << label;
        }
    }
}

// Bytes after the end record that are no ZIP records (unzip reads past them) stay after the new
// end record, whatever updates the archive, an append killed at any of its writes too.
TEST_F(LayoutTest, BytesAfterTheEndRecordStayAfterTheNewOne) {
    const std::string after = "JUNK after the end\n";
    writeArchive(archive(), {{"A.C", noise(3000, 1)}, {"B.C", std::string(4000, 'b')}});
    writeFile(archive(), readFile(archive()) + after);
    expectSuccess(add("C.C", "int c;\n"));
    EXPECT_TRUE(readFile(archive()).ends_with(after));
    expectSuccess(box.run(pkzip(), {"-d", "HRY", "A.C"}));
    EXPECT_TRUE(readFile(archive()).ends_with(after));
    EXPECT_EQ(box.run(ukaz(), {"HRY"}).out, "B.C\nC.C\n");
    expectOthersRead("after an add and a delete");

    const std::string before = readFile(archive());
    const auto in = input("NEW.BIN", noise(300000, 7));
    for (const bool torn : {false, true}) {
        int stopped = 0;
        for (int step = 1; step < 100; ++step) {
            writeFile(archive(), before);
            RunOptions stop;
            stop.environment = {"LD_PRELOAD=" + faultShim(),
                                "ARCHIVERS_STOP_AT=" + std::to_string(step)};
            if (torn) {
                stop.environment.push_back("ARCHIVERS_STOP_HALF=1");
            }
            if (box.run(pkzip(), {"-a", "HRY", in}, stop).status != 128 + SIGKILL) {
                break;
            }
            ++stopped;
            const std::string what = "step " + std::to_string(step) + (torn ? ", torn" : "");
            const auto listed = box.run(ukaz(), {"HRY"});
            EXPECT_EQ(listed.status, 0) << what << ": " << listed.err;
            EXPECT_TRUE(listed.out == "B.C\nC.C\n" || listed.out == "B.C\nC.C\nNEW.BIN\n") << what;
            const std::string settled = readFile(archive());
            EXPECT_TRUE(listed.out == "B.C\nC.C\nNEW.BIN\n" ? settled.ends_with(after)
                                                            : settled == before)
                << what;
            EXPECT_EQ(besideArchive(archive()), Names{}) << what;
            expectOthersRead(what);
        }
        EXPECT_GT(stopped, 8) << "every write had its kill";
    }
}

}  // namespace
}  // namespace archivers::testing
