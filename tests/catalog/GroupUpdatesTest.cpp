/*
 * Tests the operations that change a group's record file and counter together: AppendRecord,
 * RewriteLiveRecord and RewriteRecord. The fixture seeds GAMES with three records, the second one
 * deleted, and a counter of 3, and keeps the bytes so that expectUnchanged can prove a failed or
 * refused operation left no trace. Whatever needs a second process, a file size limit or reduced
 * rights runs in a child, which hands its result back as a string that the parent compares.
 */
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/CounterFile.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "dos/DosError.h"
#include "tests/catalog/Printers.h"
#include "tests/catalog/TempDrive.h"
#include "tests/support/ChildProcess.h"

namespace catalog {
namespace {

using support::ChildProcess;
using support::RunInChild;
using testing::TempDrive;

const GroupFiles kGames{"HRY.DAT", "HRY.IDX", "HRY.ZIP", "HRY"};

// Fitted to the field widths, so that it compares equal to the same record read back from the
// file.
CatalogueRecord Entry(const std::string& description, const std::string& fileName) {
    return CatalogueRecord{description, "Author", fileName, "1997", "C", "MORAK"}.fitted();
}

// The standard text of what an operation threw, or "ok".
template <typename Operation>
std::string Outcome(Operation operation) {
    // Other exceptions than DosError pass through, so an unexpected kind of failure is not
    // mistaken for an expected text.
    try {
        operation();
        return "ok";
    } catch (const dos::DosError& e) {
        return e.what();
    }
}

class GroupUpdatesTest : public TempDrive {
protected:
    void SetUp() override {
        // Must come first: it creates the directory that writeFile writes into.
        TempDrive::SetUp();
        writeFile("HRY.DAT", Entry("Towers", "HANOI.PAS").toBytes() +
                                 MakeDeleted(Entry("Old", "OLD.C")).toBytes() +
                                 Entry("Guess", "GUESS.C").toBytes());
        writeFile("HRY.IDX", " 3 \r\n");
        records_ = readFile("HRY.DAT");
    }
    void expectUnchanged() const {
        EXPECT_EQ(readFile("HRY.DAT"), records_);
        EXPECT_EQ(readFile("HRY.IDX"), " 3 \r\n");
    }
    // For a child that runs without special rights but can still reach the drive; the second
    // member, the file size limit, stays unset.
    [[nodiscard]] support::ChildOptions unprivileged() const { return {root(), std::nullopt}; }

    std::string records_;
};

// Each process takes its record number when it writes, under the group's lock: none is lost
// and none is written twice, and the counter ends at the number of records.
TEST_F(GroupUpdatesTest, TwoProcessesAddingAtOnceKeepEveryRecord) {
    constexpr int kEach = 100;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const char* who : {"A", "B"}) {
        // Both children are built before either is released, so that their loops overlap and
        // contend for the lock.
        children.push_back(std::make_unique<ChildProcess>([&, who] {
            for (int i = 0; i < kEach; ++i) {
                (void)AppendRecord(fs(), kGames, Entry(who, who + std::to_string(i) + ".C"));
            }
            return std::string("done");
        }));
    }
    for (auto& child : children) {
        child->release();
    }
    for (auto& child : children) {
        EXPECT_EQ(child->wait(), "done");
    }
    const RecordFile records(fs(), "HRY.DAT");
    ASSERT_EQ(records.RecordCount(), 3 + 2 * kEach);
    EXPECT_EQ(std::filesystem::file_size(hostPath("HRY.DAT")), (3 + 2 * kEach) * kRecordSize);
    EXPECT_EQ(ReadCounter(fs(), "HRY.IDX"), 3 + 2 * kEach);
    EXPECT_EQ(readFile("HRY.IDX").back(), '\n');
    std::set<std::string> names;
    // The first three records are the seeded ones. Rebuilding each added record from its own
    // description and file name shows that its other fields are whole and that no two writes were
    // mixed in one slot.
    for (int n = 4; n <= records.RecordCount(); ++n) {
        const CatalogueRecord record = records.Read(n);
        EXPECT_EQ(record, Entry(record.description, record.fileName)) << n;
        names.insert(record.fileName);
    }
    // The names run from A0.C to A99.C and from B0.C to B99.C. With 203 records in the file, 200
    // distinct names leave no room for a lost or doubled one.
    EXPECT_EQ(names.size(), 2u * kEach);
}

// While another MORAK holds the group, an add waits in the lock before it reads anything.
TEST_F(GroupUpdatesTest, AnAddWaitsWhileAnotherHoldsTheGroup) {
    ChildProcess adding(
        [&] { return std::to_string(AppendRecord(fs(), kGames, Entry("New", "NEW.C"))); });
    // Taken after the fork: a child holding a copy of the lock's descriptor would hold it too.
    std::optional<GroupLock> other(std::in_place, fs(), kGames);
    adding.release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<bool> waiting;
    // The answer has three states. False means not in flock yet, so ask again until the deadline;
    // true ends the loop; an empty optional does not equal false, so it ends the loop too and
    // leads to the skip below.
    while ((waiting = adding.inSystemCall(SYS_flock)) == false &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    if (!waiting) {
        GTEST_SKIP() << "the system does not tell which call a process waits in";
    }
    EXPECT_TRUE(*waiting) << "the add did not wait for the lock";
    expectUnchanged();
    // Destroying the lock lets the waiting add go on; waiting for the child before this would
    // hang.
    other.reset();
    EXPECT_EQ(adding.wait(), "4");
    EXPECT_EQ(readFile("HRY.IDX"), " 4 \r\n");
}

TEST_F(GroupUpdatesTest, AnAddStoppedByAFullDiskLeavesRecordsAndCounterAsTheyWere) {
    // Room for half a record more: the write stops halfway.
    const rlim_t limit = 3 * kRecordSize + 50;
    // With records of 107 bytes the limit is 3 * 107 + 50 = 371, so the fourth record gets 50
    // bytes in before the write fails. The limit is given to a child, so the test process can go
    // on writing files.
    EXPECT_EQ(
        RunInChild([&] { return Outcome([&] { AppendRecord(fs(), kGames, Entry("N", "N.C")); }); },
                   {std::nullopt, limit}),
        "Disk full");
    expectUnchanged();
}

// A counter that cannot be replaced (here: a directory we may not write) takes the new record
// back, so the record file and the counter still agree.
TEST_F(GroupUpdatesTest, AnAddWhoseCounterCannotBeWrittenTakesTheRecordBack) {
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(root())) {
        GTEST_SKIP() << *why;
    }
    const std::string outcome = RunInChild(
        [&] {
            // Without write permission on the directory, an existing file can still be changed in
            // place, but no name in it can be created or replaced. The record therefore gets
            // written and the counter does not.
            std::filesystem::permissions(hostPath(""), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
            return Outcome([&] { AppendRecord(fs(), kGames, Entry("N", "N.C")); });
        },
        unprivileged());
    // The mode outlives the child that set it. It is restored so that TearDown can delete the
    // files.
    std::filesystem::permissions(hostPath(""), std::filesystem::perms::owner_all);
    EXPECT_EQ(outcome, "Permission denied");
    expectUnchanged();
}

TEST_F(GroupUpdatesTest, ReadOnlyGroupFilesChangeNothing) {
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(root())) {
        GTEST_SKIP() << *why;
    }
    const std::string outcome = RunInChild(
        [&] {
            // Here the files themselves are read-only while the directory stays writable, the
            // reverse of the test before.
            for (const char* name : {"HRY.DAT", "HRY.IDX"}) {
                std::filesystem::permissions(hostPath(name), std::filesystem::perms::owner_read);
            }
            const CatalogueRecord deleted = MakeDeleted(Entry("Towers", "HANOI.PAS"));
            // C++ leaves open which of the three operations runs first. That does not matter here,
            // as each has to fail with the same text and change nothing.
            return Outcome([&] { AppendRecord(fs(), kGames, Entry("N", "N.C")); }) + ", " +
                   Outcome(
                       [&] { (void)RewriteLiveRecord(fs(), kGames, 1, "HANOI.PAS", deleted); }) +
                   ", " + Outcome([&] { RewriteRecord(fs(), kGames, 2, deleted); });
        },
        unprivileged());
    EXPECT_EQ(outcome, "Permission denied, Permission denied, Permission denied");
    expectUnchanged();
}

struct RewriteCase {
    const char* what;
    int n;
    std::string fileName;
    bool written;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << c.what;
}

// GroupUpdatesTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class RewriteLiveRecordTest : public GroupUpdatesTest,
                              public ::testing::WithParamInterface<RewriteCase> {};

// Only the live record of that file name is rewritten: one that another MORAK removed (or that
// is not there) stays as it is.
TEST_P(RewriteLiveRecordTest, RewritesOnlyItsOwnLiveRecord) {
    const RewriteCase& c = GetParam();
    const CatalogueRecord edited = Entry("Edited", c.fileName);
    const std::optional<CatalogueRecord> before =
        RewriteLiveRecord(fs(), kGames, c.n, c.fileName, edited);
    EXPECT_EQ(before.has_value(), c.written);
    if (!c.written) {
        expectUnchanged();
        return;
    }
    // Record numbers start at 1: record 3 begins at byte 2 * 107 = 214. The call must return the
    // record as it was before the edit.
    EXPECT_EQ(*before, CatalogueRecord::fromBytes(std::string_view(records_).substr(
                           (c.n - 1) * kRecordSize, kRecordSize)));
    // Only the one slot may differ, so the expected file is the old bytes with that slot replaced.
    std::string expected = records_;
    expected.replace((c.n - 1) * kRecordSize, kRecordSize, edited.toBytes());
    EXPECT_EQ(readFile("HRY.DAT"), expected);
    EXPECT_EQ(readFile("HRY.IDX"), " 3 \r\n");
}

// The name must match the whole field, padding aside: "GUESS.C" with five blanks matches, while
// "HANOI.PASCAL" does not match "HANOI.PAS". The deleted record still carries OLD.C, so its marker
// alone is what refuses it. Numbers outside the file, 0 and 4, give an empty result here instead
// of an exception.
INSTANTIATE_TEST_SUITE_P(Records, RewriteLiveRecordTest,
                         ::testing::Values(RewriteCase{"the first", 1, "HANOI.PAS", true},
                                           RewriteCase{"the last, name padded", 3, "GUESS.C     ",
                                                       true},
                                           RewriteCase{"a deleted one", 2, "OLD.C", false},
                                           RewriteCase{"another name", 1, "GUESS.C", false},
                                           RewriteCase{"a longer name", 1, "HANOI.PASCAL", false},
                                           RewriteCase{"past the end", 4, "GUESS.C", false},
                                           RewriteCase{"number zero", 0, "HANOI.PAS", false}));

TEST_F(GroupUpdatesTest, PuttingARecordBackNeverAppends) {
    RewriteRecord(fs(), kGames, 2, Entry("Back", "OLD.C"));
    EXPECT_EQ(RecordFile(fs(), "HRY.DAT").Read(2), Entry("Back", "OLD.C"));
    // Number 4 is one past the end, where RecordFile::Write would append; RewriteRecord has to
    // refuse it.
    EXPECT_EQ(Outcome([&] { RewriteRecord(fs(), kGames, 4, Entry("New", "NEW.C")); }),
              "Bad record number");
    EXPECT_EQ(RecordFile(fs(), "HRY.DAT").RecordCount(), 3);
    // The lookup is case-sensitive, so "Games" yields empty file names, and these are refused as a
    // bad file name.
    EXPECT_EQ(Outcome([&] { RewriteRecord(fs(), LookupGroup("Games"), 1, Entry("N", "N.C")); }),
              "Bad file name");
}

}  // namespace
}  // namespace catalog
