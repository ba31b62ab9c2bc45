/*
 * Checks how a group's counter file is read and written and how adding a record uses it, with the
 * files laid out on a temporary drive and compared byte for byte afterwards. Parameterised cases
 * feed ReadCounter contents that hold a number and contents that fail; the later tests call
 * WriteCounter and AppendRecord. An append needs a counter it can read, but the number found there
 * does not decide where the record goes, and a successful append leaves the new record count in
 * it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/CatalogueRecord.h"
#include "catalog/CounterFile.h"
#include "catalog/GroupTable.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "dos/NumberForm.h"
#include "tests/catalog/Printers.h"
#include "tests/catalog/TempDrive.h"

namespace catalog {
namespace {

using testing::TempDrive;

const GroupFiles kGames{"HRY.DAT", "HRY.IDX", "HRY.ZIP", "HRY"};

// Leaves the fields other than description and file name empty; calling it again with the same
// arguments gives the expected bytes for a comparison.
CatalogueRecord Entry(std::string_view description, std::string_view fileName) {
    return CatalogueRecord{std::string(description), "", std::string(fileName), "", "", ""};
}

// The bytes of a record file with count records back to back: Stored(2) holds E1.C and then E2.C,
// and Stored(0) is empty.
std::string Stored(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += Entry("Entry " + std::to_string(i), "E" + std::to_string(i) + ".C").toBytes();
    }
    return bytes;
}

TEST(NumberForm, BlankOrMinusThenDigitsThenBlank) {
    // The first place belongs to the sign: a blank for zero and above, a minus below, so 12 takes
    // four characters and -3 takes three.
    EXPECT_EQ(dos::NumberForm(12), " 12 ");
    EXPECT_EQ(dos::NumberForm(0), " 0 ");
    EXPECT_EQ(dos::NumberForm(-3), "-3 ");
    EXPECT_EQ(dos::NumberForm(32767), " 32767 ");
}

struct ReadCase {
    std::string bytes;
    long expected;
};

// GoogleTest finds this by argument-dependent lookup; PrintToString escapes the line ends, so they
// stay visible in the output.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.bytes);
}

class ReadCounterTest : public TempDrive, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCounterTest, TakesTheFirstNumber) {
    writeFile("HRY.IDX", GetParam().bytes);
    EXPECT_EQ(ReadCounter(fs(), "HRY.IDX"), GetParam().expected);
}

// Leading blanks are skipped and the number ends at a blank, a comma, a line end or the end of the
// file: "3 4" gives 3, and of two lines only the first counts.
INSTANTIATE_TEST_SUITE_P(Forms, ReadCounterTest,
                         ::testing::Values(ReadCase{" 12 \r\n", 12}, ReadCase{"12", 12},
                                           ReadCase{"12,", 12}, ReadCase{"  7\r\n", 7},
                                           ReadCase{" 0 \r\n", 0}, ReadCase{"3 4\r\n", 3},
                                           ReadCase{"5\r\n9\r\n", 5}, ReadCase{"-2 \r\n", -2}));

struct FailCase {
    const char* what;
    std::optional<std::string> bytes;  // nothing: no counter file at all
    dos::ErrorCode code;
    std::string_view text;
};

void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.what;
}

class ReadCounterFailureTest : public TempDrive, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ReadCounterFailureTest, FailsWithTheStandardText) {
    // An empty string still creates the file, with no bytes in it; only nullopt leaves the drive
    // without one.
    if (GetParam().bytes) {
        writeFile("HRY.IDX", *GetParam().bytes);
    }
    try {
        (void)ReadCounter(fs(), "HRY.IDX");
        ADD_FAILURE() << "no failure";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.code(), GetParam().code);
        EXPECT_EQ(std::string_view(e.what()), GetParam().text);
    }
}

// A line of blanks holds no number, so it fails just as an empty file does, not as a zero.
INSTANTIATE_TEST_SUITE_P(Cases, ReadCounterFailureTest,
                         ::testing::Values(FailCase{"missing", std::nullopt,
                                                    dos::ErrorCode::FileNotFound, "File not found"},
                                           FailCase{"empty", "", dos::ErrorCode::InputPastEndOfFile,
                                                    "Input past end of file"},
                                           FailCase{"blank line", "   \r\n",
                                                    dos::ErrorCode::InputPastEndOfFile,
                                                    "Input past end of file"}));

using CounterFileTest = TempDrive;

TEST_F(CounterFileTest, WritesOneLineInNumberForm) {
    writeFile("HRY.IDX", " 11 \r\n");
    WriteCounter(fs(), "HRY.IDX", 12);
    EXPECT_EQ(readFile("HRY.IDX"), " 12 \r\n");
    EXPECT_EQ(ReadCounter(fs(), "HRY.IDX"), 12);
}

// The existing file is found whatever its case and keeps its spelling, so no second counter
// appears beside it.
TEST_F(CounterFileTest, WriteReplacesFileOfOtherCase) {
    writeFile("hry.idx", " 1 \r\n");
    WriteCounter(fs(), "HRY.IDX", 2);
    EXPECT_EQ(readFile("hry.idx"), " 2 \r\n");
    EXPECT_FALSE(exists("HRY.IDX"));
}

// No HRY.DAT exists beforehand; the append creates it and returns the new record's number, counted
// from 1.
TEST_F(CounterFileTest, AppendToNewGroupMakesRecordOne) {
    writeFile("HRY.IDX", " 0 \r\n");
    EXPECT_EQ(AppendRecord(fs(), kGames, Entry("First", "FIRST.C")), 1);
    EXPECT_EQ(readFile("HRY.DAT"), Entry("First", "FIRST.C").toBytes());
    EXPECT_EQ(readFile("HRY.IDX"), " 1 \r\n");
}

// The counter is only ever a check: the record goes after the last whole record.
TEST_F(CounterFileTest, AppendIgnoresCounterThatDisagrees) {
    // The counters lie below, at and above the three stored records, and each pass must still give
    // record 4. Both files are rewritten every time because the append before changed them.
    for (const char* counter : {" 0 \r\n", " 1 \r\n", " 3 \r\n", " 7 \r\n", " 500 \r\n"}) {
        SCOPED_TRACE(counter);
        writeFile("HRY.DAT", Stored(3));
        writeFile("HRY.IDX", counter);
        EXPECT_EQ(AppendRecord(fs(), kGames, Entry("New", "NEW.C")), 4);
        EXPECT_EQ(readFile("HRY.DAT"), Stored(3) + Entry("New", "NEW.C").toBytes());
        EXPECT_EQ(readFile("HRY.IDX"), " 4 \r\n");
    }
}

TEST_F(CounterFileTest, AppendFailsBeforeWritingWhenCounterIsMissingOrEmpty) {
    // The missing case has to come first: both passes share one drive, and the second leaves a
    // counter file on it.
    for (const bool emptyCounter : {false, true}) {
        SCOPED_TRACE(emptyCounter ? "empty" : "missing");
        writeFile("HRY.DAT", Stored(2));
        if (emptyCounter) {
            writeFile("HRY.IDX", "");
        }
        EXPECT_THROW((void)AppendRecord(fs(), kGames, Entry("New", "NEW.C")), dos::DosError);
        EXPECT_EQ(readFile("HRY.DAT"), Stored(2));
        // A failed append must not create the counter that it missed.
        EXPECT_EQ(exists("HRY.IDX"), emptyCounter);
    }
}

// The failed append leaves an empty record file behind, so the presence of HRY.DAT does not mean
// that the group has a record.
TEST_F(CounterFileTest, AppendCreatesTheRecordFileEvenWhenTheCounterIsMissing) {
    EXPECT_THROW((void)AppendRecord(fs(), kGames, Entry("New", "NEW.C")), dos::DosError);
    EXPECT_TRUE(exists("HRY.DAT"));
    EXPECT_EQ(readFile("HRY.DAT"), "");
}

// A FIFO in place of the counter is read, replaced and added to never: each fails at once with
// the standard text, and the records stay as they were.
TEST_F(CounterFileTest, AFifoForTheCounterFailsAtOnce) {
    writeFile("HRY.DAT", Stored(2));
    // Nothing holds the other end of this FIFO, so an ordinary blocking open would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(hostPath("HRY.IDX").c_str(), 0666), 0);
    // Turns the outcome into a string, so that a call which wrongly succeeds shows up as "no
    // failure" in the comparison.
    const auto text = [](const auto& operation) {
        try {
            operation();
        } catch (const dos::DosError& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    EXPECT_EQ(text([&] { (void)ReadCounter(fs(), "HRY.IDX"); }), "Device unavailable");
    EXPECT_EQ(text([&] { WriteCounter(fs(), "HRY.IDX", 3); }), "Device unavailable");
    EXPECT_EQ(text([&] { (void)AppendRecord(fs(), kGames, Entry("New", "NEW.C")); }),
              "Device unavailable");
    EXPECT_EQ(readFile("HRY.DAT"), Stored(2));
    // WriteCounter must not have put a regular file in its place either.
    EXPECT_TRUE(std::filesystem::is_fifo(hostPath("HRY.IDX")));
}

// The lookup stands inside the try as well, so the test fixes the message but not which of the two
// calls raises it.
TEST_F(CounterFileTest, AppendForUnknownGroupIsBadFileName) {
    try {
        (void)AppendRecord(fs(), LookupGroup("Games"), Entry("New", "NEW.C"));
        ADD_FAILURE() << "no failure";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(std::string_view(e.what()), "Bad file name");
    }
}

}  // namespace
}  // namespace catalog
