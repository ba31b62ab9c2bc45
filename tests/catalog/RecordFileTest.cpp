/*
 * Tests RecordFile, which reads and writes fixed-size records by a number starting at 1, and
 * FindLiveRecord, which searches through it. Each test puts raw bytes on a temporary drive, works
 * on them through RecordFile, and compares either the records handed out or the file's exact
 * bytes. Between them they pin the valid number ranges, the handling of an incomplete tail, the
 * padding and deletion format, NUL bytes, and block-wise reading with bounded memory.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "tests/catalog/Printers.h"
#include "tests/catalog/TempDrive.h"
#include "tests/support/HeapWatch.h"

namespace catalog {
namespace {

using testing::TempDrive;
using namespace std::string_literals;

CatalogueRecord Entry(std::string_view description, std::string_view fileName) {
    return CatalogueRecord{
        std::string(description), "Author", std::string(fileName), "1.1.1995", "C", "Disk"}
        .fitted();
}

// Every record the file hands out, in order.
std::vector<CatalogueRecord> Visited(const RecordFile& records) {
    std::vector<CatalogueRecord> all;
    records.ForEach([&](int n, const CatalogueRecord& record) {
        // Numbers must start at 1 and have no gaps: with two records collected, the next has to be
        // 3.
        EXPECT_EQ(n, static_cast<int>(all.size()) + 1);
        all.push_back(record);
        // True asks for the next record; false would end the walk.
        return true;
    });
    return all;
}

std::string Stored(std::initializer_list<CatalogueRecord> records) {
    std::string bytes;
    for (const CatalogueRecord& record : records) {
        bytes += record.toBytes();
    }
    return bytes;
}

// Fails both when nothing is thrown and when the code differs. An exception of another type is not
// caught and fails the test by itself.
void ExpectDosError(dos::ErrorCode code, const auto& action) {
    try {
        action();
        ADD_FAILURE() << "no failure, expected " << dos::errorText(code);
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.code(), code) << e.what();
    }
}

using RecordFileTest = TempDrive;

TEST_F(RecordFileTest, OpeningCreatesMissingFileEmpty) {
    RecordFile records(fs(), "HRY.DAT");
    EXPECT_EQ(records.RecordCount(), 0);
    EXPECT_TRUE(Visited(records).empty());
    EXPECT_TRUE(exists("HRY.DAT"));
    EXPECT_EQ(readFile("HRY.DAT"), "");
}

TEST_F(RecordFileTest, OpensExistingFileWithoutRegardToCase) {
    writeFile("hry.dat", Stored({Entry("One", "ONE.C")}));
    RecordFile records(fs(), "HRY.DAT");
    EXPECT_EQ(records.RecordCount(), 1);
    // The host file keeps its lower-case name; a second file in upper case would mean that opening
    // had created one instead of finding this one.
    EXPECT_FALSE(exists("HRY.DAT"));
}

TEST_F(RecordFileTest, EmptyNameIsBadFileName) {
    ExpectDosError(dos::ErrorCode::BadFileName, [&] { RecordFile records(fs(), ""); });
}

TEST_F(RecordFileTest, IncompleteLastRecordIsNeverRead) {
    std::string bytes;
    for (int i = 1; i <= 5; ++i) {
        bytes += Entry("Entry " + std::to_string(i), "E" + std::to_string(i) + ".C").toBytes();
    }
    // The file is 5 * 107 + 50 = 585 bytes, which is five whole records and a rest that belongs to
    // none.
    bytes += std::string(50, 'x');
    writeFile("HRY.DAT", bytes);

    RecordFile records(fs(), "HRY.DAT");
    EXPECT_EQ(records.RecordCount(), 5);
    EXPECT_EQ(records.Read(5), Entry("Entry 5", "E5.C"));
    EXPECT_EQ(Visited(records).size(), 5u);
    ExpectDosError(dos::ErrorCode::BadRecordNumber, [&] { (void)records.Read(6); });
}

TEST_F(RecordFileTest, RecordNumbersOutsideTheFileAreRefused) {
    writeFile("HRY.DAT", Stored({Entry("One", "ONE.C"), Entry("Two", "TWO.C")}));
    RecordFile records(fs(), "HRY.DAT");
    for (int n : {0, -1, 3}) {
        ExpectDosError(dos::ErrorCode::BadRecordNumber, [&] { (void)records.Read(n); });
    }
    // Writing allows one number more than reading: with two records, Read takes 1 and 2, while
    // Write would also take 3, as an append. Number 4 would leave a hole and is refused.
    for (int n : {0, 4}) {
        ExpectDosError(dos::ErrorCode::BadRecordNumber,
                       [&] { records.Write(n, Entry("Hole", "HOLE.C")); });
    }
    EXPECT_EQ(readFile("HRY.DAT"), Stored({Entry("One", "ONE.C"), Entry("Two", "TWO.C")}));
}

TEST_F(RecordFileTest, WrittenFileHoldsTheRecordsByteForByte) {
    {
        // The inner block destroys the RecordFile before the bytes are compared, so the check does
        // not depend on when a write reaches the file.
        RecordFile records(fs(), "HRY.DAT");
        EXPECT_EQ(records.Append(CatalogueRecord{"Quick sort", "J. Novak", "QSORT.PAS", "1.2.1994",
                                                 "Pascal", "BBS"}),
                  1);
        // These records are not fitted beforehand; the blanks in the expected text come from
        // writing them.
        EXPECT_EQ(records.Append(CatalogueRecord{"Tetris", "Anon", "TETRIS.C", "", "C", ""}), 2);
        // With two records present, 3 is the next free number, so this write appends.
        records.Write(3, CatalogueRecord{"Sound", "", "BEEP.ASM", "", "", ""});
        // Deleting puts the marker in every field but the file name, and the record keeps its
        // slot, so the numbers after it do not shift.
        records.Write(1, MakeDeleted(records.Read(1)));
        EXPECT_EQ(records.RecordCount(), 3);
    }
    // description 30, author 25, file name 12, date 10, language 10, origin 20
    const std::string expected =
        "@@@@@@                        @@@@@@                   QSORT.PAS   "
        "@@@@@@    @@@@@@    @@@@@@              "
        "Tetris                        Anon                     TETRIS.C    "
        "          C                             "
        "Sound                                                  BEEP.ASM    "
        "                                        ";
    EXPECT_EQ(readFile("HRY.DAT"), expected);
}

TEST_F(RecordFileTest, AppendOverwritesAnIncompleteTail) {
    writeFile("HRY.DAT", Stored({Entry("One", "ONE.C")}) + std::string(50, '\0'));
    RecordFile records(fs(), "HRY.DAT");
    // The new record goes to byte 107, right after the last whole one, and its 107 bytes cover the
    // 50 stray ones completely.
    EXPECT_EQ(records.Append(Entry("Two", "TWO.C")), 2);
    EXPECT_EQ(readFile("HRY.DAT"), Stored({Entry("One", "ONE.C"), Entry("Two", "TWO.C")}));
}

TEST_F(RecordFileTest, NulBytesTravelThroughTheFile) {
    std::string bytes = Entry("Hole", "HOLE.C").toBytes();
    bytes[3] = '\0';
    // The file name field starts at 30 + 25 = 55, so byte 60 is its sixth character, the C of
    // HOLE.C.
    bytes[60] = '\0';
    writeFile("HRY.DAT", bytes + std::string(kRecordSize, '\0'));
    RecordFile records(fs(), "HRY.DAT");
    // The s suffix keeps the full length; a plain literal would be cut at its NUL when turned into
    // a string.
    EXPECT_EQ(records.Read(1).description.substr(0, 5), "Hol\0 "s);
    EXPECT_EQ(records.Read(2).toBytes(), std::string(kRecordSize, '\0'));
    // Writing back what was read must reproduce the bytes, so neither direction may turn a NUL
    // into a blank.
    records.Write(1, records.Read(1));
    EXPECT_EQ(readFile("HRY.DAT"), bytes + std::string(kRecordSize, '\0'));
}

TEST_F(RecordFileTest, ForEachCrossesBlockBoundariesAndStopsWhenAsked) {
    std::string bytes;
    for (int i = 1; i <= 2500; ++i) {
        bytes += Entry("Entry", "E" + std::to_string(i) + ".C").toBytes();
    }
    writeFile("HRY.DAT", bytes + "partial");
    RecordFile records(fs(), "HRY.DAT");
    const std::vector<CatalogueRecord> all = Visited(records);
    ASSERT_EQ(all.size(), 2500u);
    // 612 records of 107 bytes take 65,484 bytes, and one more would pass 65,536. The pairs
    // 612/613 and 1224/1225 therefore stand on either side of a block's end, where an error in
    // carrying the position over would show.
    for (int n : {1, 612, 613, 1224, 1225, 2500}) {
        EXPECT_EQ(all[static_cast<std::size_t>(n - 1)].fileName,
                  FitField("E" + std::to_string(n) + ".C", 12));
    }
    int last = 0;
    records.ForEach([&](int n, const CatalogueRecord&) {
        last = n;
        // The callback returns true up to 699 and false at 700, so 700 is the last record visited,
        // well inside the second block.
        return n < 700;
    });
    EXPECT_EQ(last, 700);
    EXPECT_EQ(FindLiveRecord(records, FitField("E2049.C", 12)), 2049);
}

// A record file of any size is read through a window of one block: what the heap holds at
// once stays far below the file, whose records at their in-memory size would take some 7 MB.
TEST_F(RecordFileTest, ReadingEveryRecordHoldsOneBlockAtATime) {
    const std::string one = Entry("A description of thirty chars", "E.C").toBytes();
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        bytes += one;
    }
    writeFile("HRY.DAT", bytes);
    RecordFile records(fs(), "HRY.DAT");
    int seen = 0;
    // Started after the test's own 2 MB string exists, so that the growth counts what the reading
    // allocates.
    support::HeapWatch::start();
    // Always true, so the walk covers the whole file; the search after it finds no match and has
    // to do the same.
    records.ForEach([&](int, const CatalogueRecord&) { return ++seen > 0; });
    (void)FindLiveRecord(records, "NOT THERE");
    support::HeapWatch::stop();
    EXPECT_EQ(seen, 20000);
    EXPECT_LT(support::HeapWatch::peakGrowth(), 128u * 1024) << "a 2 MB file";
}

struct FindCase {
    const char* what;
    std::vector<CatalogueRecord> records;
    std::string name;
    std::optional<int> expected;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.what;
}

class FindLiveRecordTest : public TempDrive, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindLiveRecordTest, FindsTheFirstLiveRecordOfTheName) {
    std::string bytes;
    for (const CatalogueRecord& record : GetParam().records) {
        bytes += record.toBytes();
    }
    writeFile("HRY.DAT", bytes);
    RecordFile records(fs(), "HRY.DAT");
    EXPECT_EQ(FindLiveRecord(records, GetParam().name), GetParam().expected);
}

// MakeDeleted leaves QSORT.PAS in the file name field, so the marker is what must hide this record
// from the search.
const CatalogueRecord kDeletedQsort = MakeDeleted(Entry("Quick sort", "QSORT.PAS"));

// The search looks for the given text anywhere in the file name field, with exact case and blanks
// included: "SORT" finds QSORT.PAS, but "QSORT.PAS" with three blanks does not find QSORT.PASCAL.
// A description that has @@@@@@ anywhere in it counts as deleted. Of several live matches the
// lowest number wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindLiveRecordTest,
    ::testing::Values(
        FindCase{"empty file", {}, "QSORT.PAS   ", std::nullopt},
        FindCase{"the only record", {Entry("Quick sort", "QSORT.PAS")}, "QSORT.PAS   ", 1},
        FindCase{"removed then added again",
                 {Entry("Other", "A.C"), kDeletedQsort, Entry("Quick sort", "QSORT.PAS")},
                 "QSORT.PAS   ",
                 3},
        FindCase{"removed only", {kDeletedQsort}, "QSORT.PAS   ", std::nullopt},
        FindCase{"marker amid words",
                 {Entry("old @@@@@@ one", "QSORT.PAS")},
                 "QSORT.PAS   ",
                 std::nullopt},
        FindCase{"first of two live",
                 {Entry("A", "QSORT.PAS"), Entry("B", "QSORT.PAS")},
                 "QSORT.PAS   ",
                 1},
        FindCase{"case counts", {Entry("Quick sort", "qsort.pas")}, "QSORT.PAS   ", std::nullopt},
        FindCase{"substring of the field", {Entry("Quick sort", "QSORT.PAS")}, "SORT", 1},
        FindCase{"trailing blanks take part",
                 {Entry("Quick sort", "QSORT.PASCAL")},
                 "QSORT.PAS   ",
                 std::nullopt}));

}  // namespace
}  // namespace catalog
