#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/archivers/CraftedArchives.h"
#include "tests/archivers/Sandbox.h"

// Archives that other archivers read though they are odd, and archives they refuse: every tool
// does as unzip, beside them, does (Info-ZIP's unzip is run as the peer it is, where installed),
// says what was odd apart from a listing, and refuses what contradicts itself before it reads
// any data. Then what an extracted file takes from its member: its time and executable bits.

namespace archivers::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::pair<std::string, std::string>> kMembers{
    {"A.C", "int a(void) { return 1; }\n" + std::string(300, 'a') + "\n"},
    {"B.TXT", std::string(2000, 'b') + " end\n"},
};

[[nodiscard]] bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class OddArchivesTest : public ::testing::Test {
protected:
    OddArchivesTest() { fs::create_directory(out()); }

    [[nodiscard]] fs::path archive() const { return box.c() / "HRY.ZIP"; }
    [[nodiscard]] fs::path out() const { return box.d() / "out"; }
    [[nodiscard]] ToolRun extract(const std::string& member, const RunOptions& options = {}) const {
        return box.run(pkunzip(), {"-e", "-o", "HRY", member, out().string()}, options);
    }

    Sandbox box;
};

TEST_F(OddArchivesTest, EveryToolReadsWhatUnzipReadsAndRefusesTheRest) {
    for (const OddKind& kind : oddKinds(kMembers)) {
        SCOPED_TRACE(kind.what);
        writeFile(archive(), craft(kind.archive));
        if (fs::exists(unzipProgram)) {
            const ToolRun peer = box.run(unzipProgram, {"-t", archive().string()});
            EXPECT_EQ(peer.status, kind.unzipStatus) << peer.out << peer.err;
            EXPECT_TRUE(contains(peer.out + peer.err, kind.unzipSays)) << peer.out << peer.err;
        }
        const ToolRun listed = box.run(ukaz(), {"HRY"});
        if (kind.read) {
            EXPECT_EQ(listed.status, 0);
            EXPECT_EQ(listed.out, "A.C\nB.TXT\n");
            EXPECT_TRUE(listed.err.starts_with("ukaz: note: HRY.ZIP: ")) << listed.err;
            EXPECT_TRUE(contains(listed.err, kind.said)) << listed.err;
            EXPECT_TRUE(isOneLine(listed.err)) << listed.err;
        } else {
            expectFailure(listed);
            EXPECT_TRUE(contains(listed.err, kind.said)) << listed.err;
        }
        for (const auto& [name, data] : kMembers) {
            const ToolRun run = extract(name);
            if (kind.read) {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.out, "extracted " + name + " into " + out().string() + "\n");
                EXPECT_TRUE(contains(run.err, "pkunzip: note: HRY.ZIP: " + kind.said)) << run.err;
                EXPECT_EQ(readFile(out() / name), data) << name;
            } else {
                expectFailure(run);
                EXPECT_TRUE(contains(run.err, kind.said)) << run.err;
            }
        }
        if (!kind.read) {
            EXPECT_TRUE(entries(out()).empty()) << "nothing extracted";
        }
        for (const auto& name : entries(out())) {
            fs::remove(out() / name);
        }
    }
}

// In an archive larger than a page a listing and one member's extraction do not read every
// local header: the listing refuses what the directory shows (two records of one header, data
// that by the record's sizes runs on into the next member, its local header read to be sure),
// an extraction also its own member's header, and no member is ever read as another's bytes;
// the whole check of every header (a rewrite, morak check) still refuses them all.
TEST_F(OddArchivesTest, WhereHeadersLieFarFromTheDirectoryEachReaderChecksWhatItReads) {
    CraftedMember padding;
    padding.name = "PAD.BIN";
    padding.deflated = false;
    for (int i = 0; padding.data.size() < 9000; ++i) {
        padding.data += std::to_string(i * 7919 % 10007) + ',';
    }
    const auto far = [&](auto change) {
        CraftedArchive archive;
        archive.members = {CraftedMember{}, padding, CraftedMember{}};
        archive.members[0].name = "A.C";
        archive.members[0].data = kMembers[0].second;
        archive.members[0].deflated = false;
        archive.members[2].name = "B.TXT";
        archive.members[2].data = kMembers[1].second;
        change(archive);
        return archive;
    };
    struct Case {
        const char* what;
        CraftedArchive archive;
        std::string listed;     // the listing's fault; "" where it lists every name
        std::string extracted;  // A.C's extraction's fault, or its note where it is read
        bool othersRead;        // PAD.BIN and B.TXT extracted as they are
    };
    const Case cases[] = {
        {"two records of one local header",
         far([](CraftedArchive& a) { a.members[2].sharesHeaderOf = 0; }), "B.TXT overlaps A.C",
         "B.TXT overlaps A.C", false},
        {"data that runs on over the next member",
         far([](CraftedArchive& a) { a.members[0].claimedBeyond = 10; }), "PAD.BIN overlaps A.C",
         "PAD.BIN overlaps A.C", false},
        {"data that runs on over the next member by less than the local header's extra field",
         far([](CraftedArchive& a) {
             a.members[0].extendedTime = 1000000000;
             a.members[0].claimedBeyond = 5;
         }),
         "", "PAD.BIN overlaps A.C", true},
        {"a record that overstates its size",
         far([](CraftedArchive& a) { a.members[0].overstatedBy = 100; }), "",
         "note: HRY.ZIP: the record of A.C overstates its size", true},
        {"a local header that names another file, far from the directory",
         far([](CraftedArchive& a) { a.members[0].localName = "X.TXT"; }), "",
         "A.C's local header names X.TXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(archive(), craft(c.archive));
        ASSERT_GT(fs::file_size(archive()), 8192u);
        const ToolRun listed = box.run(ukaz(), {"HRY"});
        if (c.listed.empty()) {
            EXPECT_EQ(listed.status, 0) << listed.err;
            EXPECT_EQ(listed.out, "A.C\nPAD.BIN\nB.TXT\n");
        } else {
            expectFailure(listed);
            EXPECT_TRUE(contains(listed.err, c.listed)) << listed.err;
        }
        const ToolRun first = extract("A.C");
        EXPECT_TRUE(contains(first.err, c.extracted)) << first.err;
        if (contains(c.extracted, "note: ")) {
            EXPECT_EQ(first.status, 0);
            EXPECT_EQ(readFile(out() / "A.C"), kMembers[0].second);
        } else {
            expectFailure(first);
            EXPECT_FALSE(fs::exists(out() / "A.C"));
        }
        for (const CraftedMember& other : {c.archive.members[1], c.archive.members[2]}) {
            const ToolRun run = extract(other.name);
            if (c.othersRead) {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(readFile(out() / other.name), other.data) << other.name;
            } else {
                expectFailure(run);
                EXPECT_FALSE(fs::exists(out() / other.name));
            }
        }
        // What reads every local header refuses what any of them contradicts.
        if (!contains(c.extracted, "note: ")) {
            const std::string before = readFile(archive());
            expectFailure(box.run(pkzip(), {"-d", "HRY", "PAD.BIN"}));
            EXPECT_TRUE(readFile(archive()) == before);
        }
        for (const auto& name : entries(out())) {
            fs::remove(out() / name);
        }
    }
}

TEST_F(OddArchivesTest, TheNoteGoesOnTheStatusChannel) {
    const OddKind prefixed = oddKinds(kMembers).front();
    writeFile(archive(), craft(prefixed.archive));
    for (const std::string& tool : {ukaz(), pkunzip()}) {
        StatusPipe channel;
        const std::vector<std::string> args =
            tool == ukaz() ? std::vector<std::string>{"HRY"}
                           : std::vector<std::string>{"-e", "-o", "HRY", "A.C", out().string()};
        EXPECT_EQ(box.run(tool, args, channel.options()).status, 0);
        std::vector<std::string> notes;
        for (const std::string& line : channel.lines()) {
            if (line.starts_with("note ")) {
                notes.push_back(line);
            }
        }
        EXPECT_EQ(notes, std::vector<std::string>{"note HRY.ZIP: 27 extra bytes at its beginning, "
                                                  "which its offsets leave out"});
    }
}

// A listing is what its caller reads: where standard error goes into it too, as MORAK's shell
// sends both into the list file, the note stays out of it.
TEST_F(OddArchivesTest, ANoteNeverJoinsTheListing) {
    writeFile(archive(), craft(oddKinds(kMembers).front().archive));
    const ToolRun listed = box.run("/bin/sh", {"-c", "exec \"$0\" HRY >list.lst 2>&1", ukaz()});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(readFile(box.c() / "list.lst"), "A.C\nB.TXT\n");
}

// An update lays an odd archive out anew and plain; where it would copy records as they are,
// or the archive contradicts itself, a rewrite is refused with the reason and the archive
// stays as it was (an add that appends leaves every old byte as it lies, and reads no local
// header).
TEST_F(OddArchivesTest, AnUpdateWritesTheArchivePlainOrIsRefusedWithTheReason) {
    writeFile(box.root() / "NEW.C", "int added;\n");
    const auto expectUnzipFindsItPlain = [&] {
        if (fs::exists(unzipProgram)) {
            const ToolRun peer = box.run(unzipProgram, {"-t", archive().string()});
            EXPECT_EQ(peer.status, 0) << peer.out;
        }
    };
    for (const OddKind& kind : oddKinds(kMembers)) {
        SCOPED_TRACE(kind.what);
        writeFile(archive(), craft(kind.archive));
        const std::string old = readFile(archive());
        const ToolRun added = box.run(pkzip(), {"-a", "HRY", (box.root() / "NEW.C").string()});
        if (kind.rewriteRefused.empty() || added.status == 0) {
            expectSuccess(added);
            if (kind.read) {
                // An archive appended to keeps its odd records, and a reader notes them.
                const ToolRun extracted = extract("NEW.C");
                if (kind.rewriteRefused.empty()) {
                    expectSuccess(extracted);
                } else {
                    EXPECT_EQ(extracted.status, 0) << extracted.err;
                }
                EXPECT_EQ(readFile(out() / "NEW.C"), "int added;\n");
            }
            if (kind.rewriteRefused.empty()) {
                expectUnzipFindsItPlain();
            }
        } else {
            expectFailure(added);
            EXPECT_TRUE(contains(added.err, kind.rewriteRefused)) << added.err;
            EXPECT_TRUE(readFile(archive()) == old);
        }

        writeFile(archive(), craft(kind.archive));
        const std::string before = readFile(archive());
        const ToolRun removed = box.run(pkzip(), {"-d", "HRY", "B.TXT"});
        if (kind.rewriteRefused.empty()) {
            expectSuccess(removed);
            expectUnzipFindsItPlain();
            expectSuccess(extract("A.C"));
            EXPECT_EQ(readFile(out() / "A.C"), kMembers[0].second);
        } else {
            expectFailure(removed);
            EXPECT_TRUE(contains(removed.err, kind.rewriteRefused)) << removed.err;
            EXPECT_TRUE(readFile(archive()) == before);
        }
    }
}

// A record whose extra field ends in a block that claims more than the field holds (unzip reads
// it, Python's zipfile refuses it) is moved by a rewrite as it lies, that block too.
TEST_F(OddArchivesTest, ARecordWhoseExtraFieldRunsOnIsMovedAsItLies) {
    CraftedArchive crafted = plainArchive(kMembers);
    crafted.members[1].recordExtra = std::string("\x55\x54\xff\xff\x01", 5);
    writeFile(archive(), craft(crafted));
    const std::string old = readFile(archive());
    const std::string record = old.substr(old.rfind("PK\x01\x02"));
    const std::string moved = record.substr(0, record.find("PK\x05\x06"));
    const ToolRun removed = box.run(pkzip(), {"-d", "HRY", "A.C"});
    expectSuccess(removed);
    const std::string now = readFile(archive());
    const std::size_t at = now.find("PK\x01\x02");
    ASSERT_NE(at, std::string::npos);
    // All but its offset, which is 0 now.
    EXPECT_EQ(now.substr(at, 42), moved.substr(0, 42));
    EXPECT_EQ(now.substr(at + 42, 4), std::string(4, '\0'));
    EXPECT_EQ(now.substr(at + 46, moved.size() - 46), moved.substr(46));
    expectSuccess(extract("B.TXT"));
    EXPECT_EQ(readFile(out() / "B.TXT"), kMembers[1].second);
}

[[nodiscard]] mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The time a DOS time names, in the zone of TZ given as hours east of UTC.
[[nodiscard]] std::time_t dosTimeIn(int hoursEast, int year, int month, int day, int hour,
                                    int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return ::timegm(&t) - hoursEast * 3600;
}

TEST_F(OddArchivesTest, AnExtractedFileHasTheMembersTimeAndExecutableBits) {
    struct Case {
        const char* what;
        CraftedMember member;
        const char* zone;  // TZ of the extraction
        std::time_t time;
        mode_t mode;  // before the umask
    };
    const auto member = [](std::optional<std::uint32_t> unixMode) {
        CraftedMember m;
        m.name = "RUN.SH";
        m.data = "#!/bin/sh\necho hello\n";
        m.unixMode = unixMode;
        m.dosDate = (2001 - 1980) << 9 | 2 << 5 | 3;  // 2001-02-03
        m.dosTime = 4 << 11 | 5 << 5 | 6 / 2;         // 04:05:06
        return m;
    };
    const auto stamped = [&](bool inRecordOnly) {
        CraftedMember m = member(S_IFREG | 0644);
        m.extendedTime = 1000000000;
        m.extendedTimeInRecordOnly = inRecordOnly;
        return m;
    };
    const Case cases[] = {
        {"a script from Unix", member(S_IFREG | 0755), "UTC0", dosTimeIn(0, 2001, 2, 3, 4, 5, 6),
         0755},
        {"its DOS time is local time", member(S_IFREG | 0755), "XYZ-3",
         dosTimeIn(3, 2001, 2, 3, 4, 5, 6), 0755},
        {"only the owner's bit", member(S_IFREG | 0700), "UTC0", dosTimeIn(0, 2001, 2, 3, 4, 5, 6),
         0744},
        {"set-id, sticky and write bits never", member(S_IFREG | 07777), "UTC0",
         dosTimeIn(0, 2001, 2, 3, 4, 5, 6), 0755},
        {"a mode without its type", member(0755), "UTC0", dosTimeIn(0, 2001, 2, 3, 4, 5, 6), 0755},
        {"no Unix mode: from DOS", member(std::nullopt), "UTC0", dosTimeIn(0, 2001, 2, 3, 4, 5, 6),
         0644},
        {"the extended timestamp first", stamped(false), "XYZ-3", 1000000000, 0644},
        {"the record's extended timestamp", stamped(true), "XYZ-3", 1000000000, 0644},
    };
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const mode_t old = ::umask(mask);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            CraftedArchive crafted;
            crafted.members.push_back(c.member);
            writeFile(archive(), craft(crafted));
            RunOptions options;
            options.environment = {std::string("TZ=") + c.zone};
            expectSuccess(extract("RUN.SH", options));
            struct stat st {};
            ASSERT_EQ(::stat((out() / "RUN.SH").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode & ~currentUmask()) << std::oct << mask;
            EXPECT_EQ(st.st_mtime, c.time);
            EXPECT_EQ(readFile(out() / "RUN.SH"), c.member.data);
        }
        ::umask(old);
    }
}

}  // namespace
}  // namespace archivers::testing
