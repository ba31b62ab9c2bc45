/*
 * Runs the archive tools as child processes in a sandbox and checks the archive that an add
 * leaves, by its raw bytes and by what other programs make of it. Most tests follow one path:
 * build an archive, copy its bytes, write an input file, run pkzip -a on it, then compare the
 * result with that copy and with a listing from ukaz. The copy has to be read before the add,
 * since the add changes the archive in place. Tests of kills, signals, slow writes and full disks
 * preload a shim into the one tool under test and steer it through environment variables. Names,
 * leftovers and unclaimed bytes are checked through shared helpers, so a change to one of these
 * shifts the meaning of many tests.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "archivers/ZipRecords.h"
#include "archivers/ZipWriting.h"
#include "tests/archivers/Sandbox.h"
#include "tests/archivers/ZipFixtures.h"

// An add of a new member writes where the archive's directory began and leaves the archive laid
// out as a rewrite lays it out, and is as safe as the rewrite it replaces: a kill at any step
// leaves what the next run turns back into the old archive or the new one, and other archivers
// read every archive it leaves.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so each has a sandbox of its own and no archive
// carries over from one test to the next. Inside a test the archive path is fixed, and loops start
// over by writing the archive again.
class AppendTest : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the input directory is made
    // only where input() will need it.
    void SetUp() override {
        if (!fs::exists(unzipProgram) || !fs::exists(pythonProgram)) {
            GTEST_SKIP() << "Info-ZIP's unzip and Python are the independent readers";
        }
        fs::create_directory(box.root() / "in");
    }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }

    // A second call with the same name replaces the earlier file. The returned path is outside the
    // archive's directory, so inputs don't show up among the leftovers beside the archive.
    [[nodiscard]] std::string input(const std::string& name, const std::string& bytes) const {
        writeFile(box.root() / "in" / name, bytes);
        return (box.root() / "in" / name).string();
    }

    // HRY is given without its extension, yet it must reach the file that archive() names. The
    // result goes back unchecked, because some callers expect failure or a kill.
    [[nodiscard]] ToolRun add(const std::string& path, const RunOptions& options = {}) const {
        return box.run(pkzip(), {"-a", "HRY", path}, options);
    }

    // Info-ZIP's and Python's own tests of every member.
    void expectOthersRead(const std::string& what) const {
        // unzip exits with a status other than zero for mere warnings too, so an archive that is
        // readable but oddly laid out also fails here.
        const auto unzip = box.run(unzipProgram, {"-tq", archive().string()});
        EXPECT_EQ(unzip.status, 0) << what << "\n" << unzip.out;
        const auto python = box.run(pythonProgram, {"-m", "zipfile", "-t", archive().string()});
        EXPECT_EQ(python.status, 0) << what << "\n" << python.out << python.err;
    }

    [[nodiscard]] Names leftBeside() const { return besideArchive(archive()); }

    // Whether the archive still holds the members of before as they lay.
    [[nodiscard]] bool keepsMembersOf(const std::string& before) const {
        // Only the bytes ahead of the old directory count, as an append overwrites the directory
        // itself. If the archive has become shorter than those bytes, compare takes what there is
        // and reports a difference, so the answer is false without an exception.
        const std::string members = beforeDirectory(before);
        return readFile(archive()).compare(0, members.size(), members) == 0;
    }

    // The exit status is dropped here; a listing that failed shows up as text that differs from
    // the expected names.
    [[nodiscard]] std::string listing() const { return box.run(ukaz(), {"HRY"}).out; }

    // getline drops the newline at the end, so "A\nB\n" gives two names and empty output gives
    // none.
    [[nodiscard]] Names listed() const {
        Names names;
        std::istringstream lines(listing());
        for (std::string line; std::getline(lines, line);) {
            names.push_back(line);
        }
        return names;
    }

    Sandbox box;
};

TEST_F(AppendTest, ANewMemberGoesWhereTheDirectoryBeganAndNothingBeforeItChanges) {
    writeArchive(archive(), {{"GAME.C", std::string(4000, 'g')}, {"raw.bin", noise(3000), true}});
    const auto before = readFile(archive());
    expectSuccess(add(input("NEW.C", "int added;\n")));
    const auto after = readFile(archive());
    ASSERT_GT(after.size(), before.size());
    EXPECT_TRUE(keepsMembersOf(before)) << "the old members as they lay";
    // The old directory began at this offset, so a local header's signature here shows that the
    // new member took the directory's place instead of following it.
    EXPECT_EQ(after.compare(beforeDirectory(before).size(), 4, "PK\x03\x04"), 0)
        << "the new member where the directory began";
    EXPECT_EQ(listing(), "GAME.C\nraw.bin\nNEW.C\n");
    EXPECT_EQ(leftBeside(), Names{});
    expectOthersRead("one append");
    // The sizes run 100, 600, 1100, 1600 and 2100 bytes. The last check still compares with the
    // bytes from before the first add, so no later add may have moved the two original members.
    for (int i = 0; i < 5; ++i) {
        expectSuccess(add(input("MORE" + std::to_string(i) + ".C", noise(100 + 500 * i, i))));
    }
    expectOthersRead("six appends");
    EXPECT_TRUE(keepsMembersOf(before));
}

// Archives as other tools write them: Python's script makes one from its arguments.
struct Maker {
    // The label does more than name the case in messages: the check of the archive comment picks
    // its case by comparing this text, so the two must change together.
    const char* what;
    std::vector<std::string> command;  // ARCHIVE stands for the archive, IN for the inputs
};

// Under -c, sys.argv[0] is "-c" itself, so the three arguments are the archive's path, the mode
// and the archive comment. The fixed seed gives the same four members on each run, and as random
// bytes hardly deflate, each stays near 20,000 bytes.
const char* const pythonMaker = R"(
import random, sys, zipfile
archive, streamed, comment = sys.argv[1], sys.argv[2] == "streamed", sys.argv[3].encode()
target = open(archive, "wb")
if streamed:
    # A file that cannot seek: every member gets a data descriptor after its data.
    class Stream:
        def __init__(self, f): self.f = f
        def write(self, b): return self.f.write(b)
        def flush(self): self.f.flush()
    target = Stream(target)
random.seed(4)
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(4):
        z.writestr("member%d.bin" % i, random.randbytes(20000))
    z.comment = comment
)";

TEST_F(AppendTest, ArchivesOtherToolsMadeStayReadable) {
    for (int i = 0; i < 3; ++i) {
        // Large beside their records, so that the add appends.
        writeFile(box.root() / "in" / ("zip" + std::to_string(i) + ".bin"), noise(20000, i));
    }
    const std::string in = (box.root() / "in").string();
    const Maker makers[] = {
        {"zip", {zipProgram, "-q", "-j", "ARCHIVE", "IN"}},
        {"zip, data descriptors", {zipProgram, "-q", "-j", "-fd", "ARCHIVE", "IN"}},
        {"zip, ZIP64", {zipProgram, "-q", "-j", "-fz", "ARCHIVE", "IN"}},
        {"Python, a comment", {pythonProgram, "-c", pythonMaker, "ARCHIVE", "seekable", "notes"}},
        {"Python, streamed", {pythonProgram, "-c", pythonMaker, "ARCHIVE", "streamed", ""}},
    };
    for (const auto& maker : makers) {
        // Without zip only its three cases drop out; the Python cases still run.
        if (maker.command.front() == zipProgram && !fs::exists(zipProgram)) {
            continue;
        }
        // zip updates an archive that it finds, so members of the case before would stay in it.
        // Removing a file that isn't there is no error.
        fs::remove(archive());
        std::vector<std::string> args;
        for (const auto& arg : std::vector(maker.command.begin() + 1, maker.command.end())) {
            // IN grows into three arguments, one for each input file, while ARCHIVE is swapped one
            // for one and the rest passes through unchanged.
            if (arg == "IN") {
                for (int i = 0; i < 3; ++i) {
                    args.push_back(in + "/zip" + std::to_string(i) + ".bin");
                }
            } else {
                args.push_back(arg == "ARCHIVE" ? archive().string() : arg);
            }
        }
        ASSERT_EQ(box.run(maker.command.front(), args).status, 0) << maker.what;
        const auto before = readFile(archive());
        // The names are taken from the archive as made, so the check holds whatever order the
        // maker chose: the old names unchanged, then the new one last.
        const auto names = listing();
        expectSuccess(add(input("NEW.C", "int added;\n")));
        EXPECT_TRUE(keepsMembersOf(before)) << maker.what;
        EXPECT_EQ(listing(), names + "NEW.C\n") << maker.what;
        expectOthersRead(maker.what);
        // The comment is stored in the end record, which an append has to write anew behind the
        // new directory, so it survives only if it is carried over.
        const auto comment = box.run(
            pythonProgram,
            {"-c", "import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).comment.decode())",
             archive().string()});
        if (std::string(maker.what) == "Python, a comment") {
            EXPECT_EQ(comment.out, "notes\n") << "the comment stays";
        }
    }
}

TEST_F(AppendTest, PastTheLargestCountTheDirectoryEndsInZip64Records) {
    // Each member large enough beside its record that the add appends.
    std::vector<Member> many;
    const std::string data = noise(160);
    // The members are m0 to m65534, which is 65,535 of them, the most that a 16-bit count can
    // express. The add makes it 65,536.
    for (int i = 0; i < 65535; ++i) {
        many.emplace_back("m" + std::to_string(i), data, true);
    }
    writeArchive(archive(), many);
    const auto before = readFile(archive());
    expectSuccess(add(input("NEW.C", "int added;\n")));
    const auto after = readFile(archive());
    EXPECT_TRUE(keepsMembersOf(before));
    // The end record's counts read 0xFFFF, the ZIP64 locator and end record hold the count.
    const std::string end = after.substr(after.size() - 22);
    EXPECT_EQ(end.substr(0, 4), "PK\x05\x06");
    EXPECT_EQ(end.substr(8, 4), "\xff\xff\xff\xff");
    EXPECT_EQ(after.substr(after.size() - 22 - 20, 4), "PK\x06\x07");
    const auto listed = listing();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 65536);
    EXPECT_TRUE(listed.ends_with("m65534\nNEW.C\n"));
    expectOthersRead("65,536 members");
}

// The bytes of the archive that belong to no member, directory or end record, as the members'
// own headers tell (the archives here have no data descriptors).
[[nodiscard]] std::uint64_t gapsIn(const fs::path& path) {
    // Everything from the directory's offset to the end of the file counts as used, then each
    // member's local header and data are added. With 1,200 bytes, a directory at 1,000 and one
    // member of 40 + 800 bytes, 200 + 840 are used and 160 are a gap. Count and offset come from
    // the plain end record, so this suits archives that need no ZIP64 records.
    const std::string bytes = readFile(path);
    const Bytes all(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const auto end = readRecord<EndRecord>(all, bytes.rfind("PK\x05\x06")).value();
    std::uint64_t used = (bytes.size() - end.directoryOffset);
    // Entries vary in length with their names, so each one's own length leads to the next; the
    // count, not a signature, ends the walk.
    for (std::uint64_t i = 0, at = end.directoryOffset; i < end.entries; ++i) {
        const auto record = readRecord<CentralRecord>(all, at).value();
        used += readRecord<LocalHeader>(all, record.localOffset).value().length() +
                record.compressedSize;
        at += record.length();
    }
    return bytes.size() - used;
}

TEST_F(AppendTest, TwoAppendsAtOnceBothLand) {
    for (int round = 0; round < 6; ++round) {
        writeArchive(archive(), {{"old.txt", noise(200000, 3)}});
        const auto before = readFile(archive());
        std::vector<StartedTool> runs;
        // All four adds are started before the first is waited for, so they compete for the
        // archive. Each input is written before its own tool starts.
        for (int i = 0; i < 4; ++i) {
            runs.push_back(box.start(
                pkzip(), {"-a", "HRY", input("NEW" + std::to_string(i) + ".C", noise(50000, i))}));
        }
        for (const auto& run : runs) {
            expectSuccess(Sandbox::wait(run));
        }
        auto names = memberNames(archive());
        // The order in which the adds land is open, so the names are sorted. Capitals sort before
        // small letters, which puts old.txt last.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (Names{"NEW0.C", "NEW1.C", "NEW2.C", "NEW3.C", "old.txt"}))
            << "round " << round;
        EXPECT_TRUE(keepsMembersOf(before));
        EXPECT_EQ(leftBeside(), Names{});
        // Five names and no gap together show that no add lost another's member or left a
        // superseded directory behind.
        EXPECT_EQ(gapsIn(archive()), 0u);
    }
    expectOthersRead("appends at once");
}

TEST_F(AppendTest, AppendsLeaveNoOldDirectoriesAndTheNextUpdateCompactsAnEarlierLayout) {
    writeArchive(archive(), {{"GAME.C", noise(40000)}, {"other.c", noise(20000, 2)}});
    for (int i = 0; i < 3; ++i) {
        expectSuccess(add(input("NEW" + std::to_string(i) + ".C", noise(5000, i + 3))));
    }
    EXPECT_EQ(gapsIn(archive()), 0u) << "members, one directory, one end record";
    // Archives that the earlier appends left directories in, compacted by an add or a delete.
    for (const bool add : {true, false}) {
        writeArchive(archive(), {{"GAME.C", noise(40000)}});
        appendTheEarlierWay(archive(), "OLD1.C", noise(5000, 1));
        appendTheEarlierWay(archive(), "OLD2.C", noise(5000, 2));
        // A directory left behind holds at least one entry, 46 bytes before its name, and an end
        // record of 22. Two of them exceed 136 bytes, which proves that there is something to
        // compact before the update runs.
        EXPECT_GT(gapsIn(archive()), 2u * (22 + 46)) << "each such append left a directory";
        // The loop variable hides the fixture's add(), hence the this->.
        const auto update = add ? this->add(input("NEW.C", noise(3000, 3)))
                                : box.run(pkzip(), {"-d", "HRY", "OLD1.C"});
        expectSuccess(update);
        EXPECT_EQ(gapsIn(archive()), 0u) << add;
        EXPECT_EQ(listing(), add ? "GAME.C\nOLD1.C\nOLD2.C\nNEW.C\n" : "GAME.C\nOLD2.C\n");
        expectOthersRead(add ? "an add after the earlier appends" : "a delete after them");
    }
}

TEST_F(AppendTest, OldDirectoriesNeverTakeMoreThanAThirdOfTheArchive) {
    // Members small beside their records, as a catalogue of short sources has them.
    writeArchive(archive(), {{"FIRST.C", noise(400)}});
    // The bound is checked after each add, since it must hold at every size on the way and not
    // just at the end. Multiplying the gaps by three avoids the rounding of a division: an archive
    // of 3,000 bytes may hold 1,000 bytes of gaps, not 1,001.
    for (int i = 0; i < 60; ++i) {
        expectSuccess(add(input("F" + std::to_string(i) + ".C", noise(400, i))));
        const auto size = fs::file_size(archive());
        EXPECT_LE(3 * gapsIn(archive()), size) << "after " << i + 1 << " adds";
    }
    EXPECT_EQ(listed().size(), 61u);
    expectOthersRead("sixty adds");
}

// The CRC of n zero bytes, from the CRC of one by doubling.
[[nodiscard]] uLong zerosCrc(std::uint64_t n) {
    const unsigned char zero = 0;
    uLong crc = crc32(0, nullptr, 0);
    uLong power = crc32(0, &zero, 1);  // of 2^k zeros
    // Each set bit of n appends a run of k zeros. For n = 5, the first pass takes one zero, the
    // second takes none while k is 2, and the third appends four, which makes five. This needs
    // some 33 rounds for 4 GB instead of a pass over the data; n = 0 returns the CRC of no bytes.
    for (std::uint64_t k = 1; n > 0; n >>= 1) {
        if ((n & 1) != 0) {
            crc = crc32_combine(crc, power, static_cast<z_off_t>(k));
        }
        // The length passed is that of the second half, so the run has to be doubled before k is.
        power = crc32_combine(power, power, static_cast<z_off_t>(k));
        k <<= 1;
    }
    return crc;
}

// An archive whose first member is 4 GB of zeros, stored, the file sparse where they lie.
[[nodiscard]] bool writeLargeArchive(const fs::path& path) {
    // The 16 bytes over 4 GB put both the member's size and the offset of all that follows beyond
    // 32 bits.
    const std::uint64_t size = (std::uint64_t{4} << 30) + 16;
    MemberRecord big;
    big.name = "zeros.bin";
    big.madeBy = madeByUnix;
    big.externalAttributes = unixAttributes(S_IFREG | 0644);
    big.crc = static_cast<std::uint32_t>(zerosCrc(size));
    big.size = big.compressedSize = size;
    big.versionNeeded = newMemberVersion(big, LocalSizes::inZip64);
    const std::string header = localHeaderBytes(big, LocalSizes::inZip64);
    const std::string record = centralRecordBytes(big);
    const std::uint64_t directoryAt = header.size() + size;
    const std::string end = endRecordBytes(1, directoryAt, record.size(), "");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Only the header, the directory and the end record are written, each at its own offset. The
    // span between is a hole that reads as zeros, which is the data that the CRC was computed for.
    const bool written =
        fd >= 0 && ::pwrite(fd, header.data(), header.size(), 0) == ssize_t(header.size()) &&
        ::pwrite(fd, record.data(), record.size(), off_t(directoryAt)) == ssize_t(record.size()) &&
        ::pwrite(fd, end.data(), end.size(), off_t(directoryAt + record.size())) ==
            ssize_t(end.size());
    struct stat st {};
    // Linux counts st_blocks in units of 512 bytes, so the limit is 512 MB. A file without holes
    // would have over 8 million blocks, against a limit of about one million.
    const bool sparse = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_blocks < (1 << 20);
    if (fd >= 0) {
        ::close(fd);
    }
    return written && sparse;
}

TEST_F(AppendTest, PastFourGigabytesTheRecordsAreZip64) {
    if (!writeLargeArchive(archive())) {
        // Without holes the file may take up 4 GB, so it goes before the test is skipped.
        fs::remove(archive());
        GTEST_SKIP() << "the temporary directory's disk has no sparse files";
    }
    const std::string data = noise(3000) + "int added;\n";
    expectSuccess(add(input("NEW.C", data)));
    EXPECT_EQ(listing(), "zeros.bin\nNEW.C\n");
    // Only the new member is read: the zeros are 4 GB.
    const auto unzipped = box.run(unzipProgram, {"-p", archive().string(), "NEW.C"});
    EXPECT_EQ(unzipped.status, 0);
    EXPECT_TRUE(unzipped.out == data);
    // The first True shows that Python found the new member's header beyond 4 GB, the second that
    // the bytes read from there are the input's.
    const auto python = box.run(
        pythonProgram,
        {"-c",
         "import sys, zipfile\n"
         "z = zipfile.ZipFile(sys.argv[1])\n"
         "i = z.getinfo('NEW.C')\n"
         "print(i.header_offset > 2**32, z.read('NEW.C') == open(sys.argv[2], 'rb').read())",
         archive().string(), (box.root() / "in" / "NEW.C").string()});
    EXPECT_EQ(python.out, "True True\n") << python.err;
    expectSuccess(box.run(pkunzip(), {"-e", "HRY", "NEW.C", box.d().string()}));
    EXPECT_TRUE(readFile(box.d() / "NEW.C") == data);
}

// A kill -9 at each step of an append that changes the disk, the write in progress whole or
// torn in half; then a tool that settles what it left, and another add.
TEST_F(AppendTest, AKillAtAnyStepLeavesTheOldArchiveOrTheNewToTheNextRun) {
    const Names old{"GAME.C", "raw.bin"};
    const Names added{"GAME.C", "raw.bin", "NEW.BIN"};
    // Deflated in three pieces, then stored after all in three.
    const auto in = input("NEW.BIN", noise(600000, 9));
    const auto next = input("NEXT.C", "int next;\n");
    // Three ways to come upon a stopped append: listing, extracting and adding. The last one adds
    // NEXT.C itself, which the checks below allow for.
    const std::vector<std::vector<std::string>> settlers = {
        {ukaz(), "HRY"},
        {pkunzip(), "-e", "-o", "HRY", "GAME.C", "D:\\"},
        {pkzip(), "-a", "HRY", next}};
    for (const bool torn : {false, true}) {
        int stopped = 0;
        // Step n stops the tool at its nth step. Once n exceeds the steps that the append takes,
        // the tool ends with status 0 and the loop breaks; 100 is only a bound. The archive is
        // written afresh each time, so no step inherits what the last one left.
        for (int step = 1; step < 100; ++step) {
            writeArchive(archive(),
                         {{"GAME.C", std::string(40000, 'g')}, {"raw.bin", noise(30000), true}});
            const auto before = readFile(archive());
            // Only the add under test gets the shim; the tool that settles and the later add run
            // without it.
            RunOptions stop;
            stop.environment = {"LD_PRELOAD=" + faultShim(),
                                "ARCHIVERS_STOP_AT=" + std::to_string(step)};
            if (torn) {
                stop.environment.push_back("ARCHIVERS_STOP_HALF=1");
            }
            const auto run = add(in, stop);
            if (run.status == 0) {
                break;
            }
            ++stopped;
            const std::string what = "step " + std::to_string(step) + (torn ? ", torn" : "");
            ASSERT_EQ(run.status, 128 + SIGKILL) << what << ": " << run.err;
            // The step picks the settler in turn: step 1 takes pkunzip, step 2 pkzip, step 3 ukaz.
            // Each settler thus meets every third step, and the same ones in the torn round.
            const auto& settler = settlers[static_cast<std::size_t>(step) % settlers.size()];
            const auto settled =
                box.run(settler.front(), std::vector(settler.begin() + 1, settler.end()));
            EXPECT_EQ(settled.status, 0) << what << ": " << settled.err;
            EXPECT_EQ(leftBeside(), Names{}) << what;
            auto names = listed();
            const bool nextAdded = settler.front() == pkzip();
            // When pkzip settles, its own new member must come last; it is taken off so that the
            // rest compares with the old or the new list.
            if (nextAdded) {
                ASSERT_FALSE(names.empty()) << what;
                EXPECT_EQ(names.back(), "NEXT.C") << what;
                names.pop_back();
            }
            EXPECT_TRUE(names == old || names == added) << what;
            // Matching names alone would let stray bytes at the end pass, so an archive cut back
            // must equal the old one byte for byte. After pkzip has added NEXT.C it can't.
            if (names == old && !nextAdded) {
                EXPECT_TRUE(readFile(archive()) == before) << what << ": cut back";
            }
            expectOthersRead(what);
            if (!nextAdded) {
                expectSuccess(add(next));
                expectOthersRead(what + ", then another add");
            }
            EXPECT_EQ(leftBeside(), Names{}) << what;
        }
        // Guards against a loop that ends too soon: if the shim did not take effect, step 1 would
        // succeed and the test would pass without a single kill.
        EXPECT_GT(stopped, 12) << "every step had its kill";
    }
}

TEST_F(AppendTest, AnInterruptedAppendCutsTheArchiveBack) {
    const auto big = input("BIG.BIN", noise(16 << 20));
    RunOptions slow;
    slow.environment = {"LD_PRELOAD=" + faultShim(), "ARCHIVERS_FAULT=slow-write"};
    // These signals leave the tool time to clean up, unlike SIGKILL, so the archive must be whole
    // as soon as it has exited, with no later run to settle it.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        writeArchive(archive(), {{"GAME.C", noise(100000)}});
        const auto before = readFile(archive());
        const auto started = box.start(pkzip(), {"-a", "HRY", big}, slow);
        // Until the append has written into the archive, with a bound.
        for (int wait = 0; wait < 30000 && fs::file_size(archive()) <= before.size(); ++wait) {
            ::usleep(1000);
        }
        // The append begins by writing over the old directory, so a file longer than before shows
        // that the directory is already overwritten. A signal sent earlier would prove nothing
        // about cutting back.
        ASSERT_GT(fs::file_size(archive()), before.size()) << signal;
        ::kill(started.pid, signal);
        EXPECT_EQ(Sandbox::wait(started).status, 128 + signal);
        EXPECT_TRUE(readFile(archive()) == before) << signal;
        EXPECT_EQ(leftBeside(), Names{}) << signal;
    }
}

TEST_F(AppendTest, ReadersDuringAnAppendSeeTheOldArchiveOrTheNewAndNeverWait) {
    writeArchive(archive(), {{"GAME.C", noise(100000)}});
    const auto before = fs::file_size(archive());
    RunOptions slow;
    slow.environment = {"LD_PRELOAD=" + faultShim(), "ARCHIVERS_FAULT=slow-write"};
    // Some 60 writes of 20 ms each: a second or more in which to read.
    const auto started = box.start(pkzip(), {"-a", "HRY", input("BIG.BIN", noise(8 << 20))}, slow);
    // WNOWAIT leaves the child to be reaped, so that Sandbox::wait can still collect its status.
    // With WNOHANG, waitid also returns 0 when nothing has exited, and si_pid staying 0 tells that
    // case apart.
    const auto running = [&] {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(started.pid), &info,
                        WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    };
    for (int wait = 0; wait < 30000 && fs::file_size(archive()) <= before; ++wait) {
        ::usleep(1000);
    }
    const auto during = box.run(ukaz(), {"HRY"});
    EXPECT_EQ(during.out, "GAME.C\n") << during.err;
    // Asked after the listing has come back: had ukaz waited for the append, the append would be
    // over by now.
    EXPECT_TRUE(running()) << "the reader did not wait for the append";
    // The append may finish between two polls or during one, so both lists are right here; a
    // failure or any other list is not.
    for (int polls = 0; polls < 300 && running(); ++polls) {
        const auto run = box.run(ukaz(), {"HRY"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out == "GAME.C\n" || run.out == "GAME.C\nBIG.BIN\n") << run.out;
    }
    expectSuccess(Sandbox::wait(started));
    EXPECT_EQ(listing(), "GAME.C\nBIG.BIN\n");
}

TEST_F(AppendTest, TheArchiveAddedToItselfIsTakenAsItWas) {
    writeArchive(archive(), {{"GAME.C", noise(100000)}});
    const auto before = readFile(archive());
    // The input is the file that the append writes into, and its directory is overwritten on the
    // way. Extracting the member and comparing it with the earlier copy shows that the old bytes
    // went in.
    expectSuccess(add(archive().string()));
    EXPECT_EQ(listing(), "GAME.C\nHRY.ZIP\n");
    expectSuccess(box.run(pkunzip(), {"-e", "HRY", "HRY.ZIP", box.d().string()}));
    EXPECT_TRUE(readFile(box.d() / "HRY.ZIP") == before);
    expectOthersRead("the archive in itself");
}

TEST_F(AppendTest, AFullDiskLeavesTheOldArchiveWhole) {
    const auto in = input("NEW.BIN", noise(300000, 5));
    // The limits run from no room at all to just over the input's 300,000 bytes. Even 300,050 is
    // too little: stored, the member needs a local header of at least 37 bytes and a directory
    // entry of 53, which makes 300,090.
    for (const long free : {0L, 40L, 200L, 100000L, 299000L, 300050L}) {
        writeArchive(archive(), {{"GAME.C", noise(200000)}});
        const auto before = readFile(archive());
        RunOptions full;
        full.environment = {"LD_PRELOAD=" + faultShim(),
                            "ARCHIVERS_DISK_FREE=" + std::to_string(free)};
        const auto run = add(in, full);
        expectFailure(run);
        EXPECT_TRUE(run.err.ends_with(": Disk full\n")) << free << ": " << run.err;
        EXPECT_TRUE(readFile(archive()) == before) << free;
        EXPECT_EQ(leftBeside(), Names{}) << free;
    }
}

// A small disk of its own, where the archive lies, as root may mount it.
class SmallDisk {
public:
    // For anyone but root the mount isn't tried. Failure is kept in mounted_ instead of thrown, so
    // that the test can skip itself.
    explicit SmallDisk(const fs::path& at) : at_(at) {
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    // A copy would unmount the same directory a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        // Unmounts only what this object mounted.
        if (mounted_) {
            ::umount(at_.c_str());
        }
    }
    [[nodiscard]] bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST_F(AppendTest, OnAFullDiskAnAddNeedsRoomForTheNewMemberOnly) {
    // Mounted before the archive is written, as the mount hides whatever the directory held. As a
    // local of the test it is destroyed before the fixture's sandbox, so the disk is gone when the
    // sandbox is.
    const SmallDisk disk(box.c());
    if (!disk.mounted()) {
        GTEST_SKIP() << "only root can mount a small disk";
    }
    // Of 1,048,576 bytes some 348,000 stay free. The add of 400,000 can't fit and the one of
    // 100,000 can, while a second copy of the archive with that member would take 800,000.
    writeArchive(archive(), {{"GAME.C", noise(700000)}});
    const auto before = readFile(archive());
    const auto full = add(input("BIG.BIN", noise(400000, 2)));
    expectFailure(full);
    EXPECT_EQ(full.err, "pkzip: adding BIG.BIN to HRY.ZIP: Disk full\n");
    EXPECT_TRUE(readFile(archive()) == before);
    EXPECT_EQ(leftBeside(), Names{});
    // A rewrite would need the archive's size again; an append needs the member's.
    expectSuccess(add(input("SMALL.BIN", noise(100000, 3))));
    EXPECT_EQ(listing(), "GAME.C\nSMALL.BIN\n");
    expectOthersRead("a full disk");
}

}  // namespace
}  // namespace archivers::testing
