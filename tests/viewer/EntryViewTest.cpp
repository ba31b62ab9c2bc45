/*
 * Runs the entry viewer against a scripted terminal and real files in a test directory. A test
 * writes the record file HRY.DAT and the text HANOI.PAS, queues the keys and then calls the view,
 * which takes the keys as it goes; the screen is examined afterwards, or from a callback while the
 * view still runs. Keys have to be queued first, and a script normally ends with Esc so that the
 * view returns. The tests cover the header box, the choice of the record, paging and the errors.
 */
#include "viewer/ViewEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/viewer/ViewerFixture.h"

namespace viewer {
namespace {

using testing::numberedLines;
using testing::numberedPage;
using testing::padded;
using testing::rowWith;
using testing::statusLine;
using ui::Key;

// Pads with blanks or cuts, so the result has exactly `width` bytes. It counts bytes, not
// characters, so values outside ASCII must already be in code page 852.
std::string field(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// One record of HRY.DAT. Its fixed fields add up to 30 + 25 + 12 + 10 + 10 + 20 = 107 bytes with
// nothing between them, which is the 107 used below to size files by record count.
struct Header {
    std::string description, author, name, date, language, origin;
    [[nodiscard]] std::string bytes() const {
        return field(description, 30) + field(author, 25) + field(name, 12) + field(date, 10) +
               field(language, 10) + field(origin, 20);
    }
};

const Header kHanoi{"Towers of Hanoi", "Morak Software Works", "HANOI.PAS", "1997-04-02",
                    "Pascal",          "MORAK samples"};

class EntryViewTest : public testing::ViewerTest {
protected:
    // The default name is blank-padded to the 12 bytes that the name has in a record.
    void view(std::string_view name = "HANOI.PAS   ", std::string_view records = "HRY.DAT") {
        ViewEntry(*app, *fs, name, records);
    }
    // The six values of the box as the screen shows them.
    [[nodiscard]] std::vector<std::string> values() const {
        // Positions count from 0 here, so column 19 is the column 20 of boxRow. The order is that
        // of Header's members, which valuesOf must keep for the two to compare.
        return {term.text(1, 19, 30), term.text(2, 19, 25), term.text(1, 56, 12),
                term.text(3, 19, 10), term.text(2, 56, 10), term.text(3, 56, 20)};
    }
    [[nodiscard]] static std::vector<std::string> valuesOf(const Header& h) {
        return {field(h.description, 30), field(h.author, 25),   field(h.name, 12),
                field(h.date, 10),        field(h.language, 10), field(h.origin, 20)};
    }
};

// Builds one inner row of the box, 1 to 3, as the screen should show it. Columns count from 1: a
// label at 3 and its 17 characters put the value at 20, and the right-hand label at 50 with its 7
// puts the value at 57.
std::string boxRow(const Header& h, int row) {
    static const char* const left[] = {
        "Charakter      : ", "Autor          : ", "Datum vytvoření: "};
    static const char* const right[] = {"Název: ", "Jazyk: ", "Původ: "};
    const std::string leftValue[] = {field(h.description, 30), field(h.author, 25),
                                     field(h.date, 10)};
    const std::string rightValue[] = {field(h.name, 12), field(h.language, 10),
                                      field(h.origin, 20)};
    const int i = row - 1;
    return rowWith({{1, "║"},
                    {3, left[i]},
                    {20, leftValue[i]},
                    {50, right[i]},
                    {57, rightValue[i]},
                    {80, "║"}});
}

TEST_F(EntryViewTest, HeaderBoxAboveTheTextAsDesigned) {
    writeFile("HRY.DAT", kHanoi.bytes());
    writeFile("HANOI.PAS", numberedLines(30));
    term.key(Key::esc);
    view();
    // The line character takes several bytes in UTF-8, so the string is built by appending; the
    // two corners bring its 78 characters to the screen's 80.
    const std::string rule = [] {
        std::string r;
        for (int i = 0; i < 78; ++i) {
            r += "═";
        }
        return r;
    }();
    EXPECT_EQ(rows(0, 4),
              (std::vector<std::string>{"╔" + rule + "╗", boxRow(kHanoi, 1), boxRow(kHanoi, 2),
                                        boxRow(kHanoi, 3), "╚" + rule + "╝"}));
    // Five rows of box and one status row leave rows 5 to 23 for the text, 19 lines.
    EXPECT_EQ(rows(5, 23), numberedPage(1, 19, 30));
    // The status line names the last line of the page, the number of lines and the first line of
    // the page.
    EXPECT_EQ(row(24), statusLine("19 / 30", "1"));

    // The labels in blue on cyan, the values in red on cyan, each at its full width.
    auto valueRow = [](int leftWidth, int rightWidth) {
        // One digit stands for the colour of one cell. Replacing a run as long as the field shows
        // that the value's colour covers its padding too.
        std::string fg(80, '1');
        fg.replace(19, leftWidth, std::string(leftWidth, '4'));
        fg.replace(56, rightWidth, std::string(rightWidth, '4'));
        return fg;
    };
    std::vector<std::string> fg{std::string(80, '1'), valueRow(30, 12), valueRow(25, 10),
                                valueRow(10, 20), std::string(80, '1')};
    std::vector<std::string> bg(5, std::string(80, '3'));
    for (int r = 5; r <= 23; ++r) {
        fg.push_back(std::string(80, '0'));
        bg.push_back(std::string(80, '7'));
    }
    fg.push_back(std::string(80, '1'));
    bg.push_back(std::string(80, '2'));
    EXPECT_EQ(fgRows(0, 24), fg);
    EXPECT_EQ(bgRows(0, 24), bg);
    EXPECT_FALSE(term.cursorVisible());
}

// The Czech labels are code page 852 on the screen: á A0, ř FD, í A1, ů 85.
TEST_F(EntryViewTest, LabelsInCodePage852) {
    writeFile("HRY.DAT", kHanoi.bytes());
    writeFile("HANOI.PAS", "x\r\n");
    term.key(Key::esc);
    view();
    // The right-hand labels begin at index 49, so 50 is their second letter, the á of "Název". On
    // row 3 the left label begins at 2, which puts ř at 13 and í at 16.
    EXPECT_EQ(term.bytes(1)[50], '\xA0');
    EXPECT_EQ(term.bytes(3)[13], '\xFD');
    EXPECT_EQ(term.bytes(3)[16], '\xA1');
    EXPECT_EQ(term.bytes(3)[50], '\x85');
}

TEST_F(EntryViewTest, FieldsShowEveryStoredByte) {
    Header h = kHanoi;
    h.description = std::string(30, 'D');
    h.origin = "Brno \x9F\x82";  // č é in code page 852
    writeFile("HRY.DAT", h.bytes());
    writeFile("HANOI.PAS", "x\r\n");
    term.key(Key::esc);
    view();
    // The field is filled to its last byte, so the 31st character read is already the N of the
    // next label: nothing is cut and nothing runs over.
    EXPECT_EQ(term.text(1, 19, 31), std::string(30, 'D') + "N");
    EXPECT_EQ(term.text(3, 56, 8), "Brno čé ");
}

struct HeaderCase {
    // Describes the case in test output, through PrintTo; it has no part in the check.
    const char* what;
    std::vector<Header> records;
    Header shown;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.what;
}

class EntryHeaderTest : public EntryViewTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(EntryHeaderTest, TheFirstLiveRecordOfTheName) {
    // The records are joined without separators, so their order in the file is the order in the
    // case.
    std::string bytes;
    for (const Header& h : GetParam().records) {
        bytes += h.bytes();
    }
    writeFile("HRY.DAT", bytes);
    writeFile("HANOI.PAS", "x\r\n");
    term.key(Key::esc);
    view();
    EXPECT_EQ(values(), valuesOf(GetParam().shown));
}

const Header kOther{"Guess the number", "M. Novak", "GUESS.C", "1997", "C", "elsewhere"};
const Header kSecond{"Hanoi again", "Somebody", "HANOI.PAS", "1998", "Pascal", "copy"};
// A deleted record keeps its name, so a search by name alone would stop at it.
const Header kDeleted{"@@@@@@", "@@@@@@", "HANOI.PAS", "@@@@@@", "@@@@@@", "@@@@@@"};
// Here the marker stands in the middle of the description and the other fields look normal, yet
// the record still counts as deleted.
const Header kMarked{"old @@@@@@ one", "A", "HANOI.PAS", "1990", "C", "x"};
// What the box shows when no record matches: six fields of blanks.
const Header kBlank{"", "", "", "", "", ""};

INSTANTIATE_TEST_SUITE_P(
    Records, EntryHeaderTest,
    ::testing::Values(HeaderCase{"after another entry", {kOther, kHanoi}, kHanoi},
                      HeaderCase{"two live records: the first", {kHanoi, kSecond}, kHanoi},
                      HeaderCase{"a deleted one is skipped", {kDeleted, kSecond}, kSecond},
                      HeaderCase{"the marker inside the description", {kMarked, kHanoi}, kHanoi},
                      // Blank, not the last record read.
                      HeaderCase{"no live record", {kOther, kMarked}, kBlank},
                      HeaderCase{"an empty record file", {}, kBlank}));

struct PagingCase {
    // The file has `lineCount` lines, and `top` is the line expected in the first text row once
    // the keys have been taken.
    int lineCount;
    std::vector<Key> keys;
    int top;
};

void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.lineCount << " lines, keys";
    for (Key k : c.keys) {
        *os << " " << k;
    }
}

// The mouse wheel scrolls the file beneath its header three lines a turn.
TEST_F(EntryViewTest, TheWheelScrollsThreeLinesATurn) {
    using K = ui::MouseEvent::Kind;
    writeFile("HRY.DAT", kHanoi.bytes());
    writeFile("HANOI.PAS", numberedLines(60));
    term.mouse({K::wheelDown, 10, 5, 0}).mouse({K::wheelDown, 10, 5, 0});
    term.mouse({K::wheelUp, 10, 5, 0}).key(Key::esc);
    view();
    EXPECT_EQ(rows(5, 23), numberedPage(4, 19, 60));
    EXPECT_EQ(row(24), statusLine("22 / 60", "4"));
    // The header stays where it is while the text beneath it moves.
    EXPECT_EQ(row(1), boxRow(kHanoi, 1));
}

class EntryPagingTest : public EntryViewTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(EntryPagingTest, NineteenLinesAPage) {
    const PagingCase& c = GetParam();
    writeFile("HRY.DAT", kHanoi.bytes());
    writeFile("HANOI.PAS", numberedLines(c.lineCount));
    for (Key k : c.keys) {
        term.key(k);
    }
    term.key(Key::esc);
    view();
    EXPECT_EQ(rows(5, 23), numberedPage(c.top, 19, c.lineCount));
    // The last line is reckoned as top + 18 and is not limited to the file's length: a file of 10
    // lines shows "19 / 10".
    EXPECT_EQ(row(24), statusLine(std::to_string(c.top + 18) + " / " + std::to_string(c.lineCount),
                                  std::to_string(c.top)));
    EXPECT_EQ(row(1), boxRow(kHanoi, 1));
}

// End puts the last line at the bottom: 40 - 18 = 22, and never less than 1. PgDn adds 19 while
// that line exists, so 22 lines go from 1 to 20, past the position of End. When it does not, the
// page goes where End would: with 30 lines, 20 + 19 is too far and the top becomes 30 - 18 = 12.
INSTANTIATE_TEST_SUITE_P(
    Files, EntryPagingTest,
    ::testing::Values(PagingCase{10, {Key::end}, 1}, PagingCase{10, {Key::pgDn}, 1},
                      PagingCase{19, {Key::down}, 1}, PagingCase{19, {Key::pgDn}, 1},
                      PagingCase{22, {Key::end}, 4}, PagingCase{22, {Key::pgDn}, 20},
                      PagingCase{30, {Key::pgDn}, 20}, PagingCase{30, {Key::pgDn, Key::pgDn}, 12},
                      PagingCase{30, {Key::end, Key::up, Key::home}, 1},
                      PagingCase{40, {Key::end}, 22}, PagingCase{40, {Key::end, Key::down}, 22},
                      PagingCase{40, {Key::down, Key::pgUp}, 1}));

struct FailureCase {
    const char* what;
    // The message expected on the screen, which also selects the files the test prepares.
    std::string text;
    bool headerDrawn;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class EntryFailureTest : public EntryViewTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(EntryFailureTest, ReportedOverWhatWasDrawn) {
    const FailureCase& c = GetParam();
    writeFile("HRY.DAT", kHanoi.bytes());
    // "File not found" has no branch, because leaving HANOI.PAS unwritten is its whole
    // preparation.
    if (c.text == "Bad record number") {
        writeFile("HANOI.PAS", "");
    } else if (c.text == "Subscript out of range") {
        // One line more than the 16384 that the line index holds.
        writeFile("HANOI.PAS", numberedLines(16385));
    } else if (c.text == "Overflow") {
        writeFile("HANOI.PAS", "x\r\n");
        // Growing the file keeps the first record and sets the count to 32768, one more than a
        // signed 16-bit number can hold.
        std::filesystem::resize_file(install.hostPath("HRY.DAT"), 32768 * 107);
    }
    // Queued ahead of Enter, so that the screen is examined while the message is still up and not
    // after the view has returned.
    term.then([&] {
        EXPECT_TRUE(showing(c.text)) << term.dump();
        EXPECT_TRUE(showing("MORAK")) << term.dump();
        // Too many records stop the view before the box is drawn; the other failures concern the
        // text file and come after it.
        EXPECT_EQ(row(0).starts_with("╔"), c.headerDrawn) << term.dump();
        EXPECT_EQ(row(24), padded("")) << term.dump();
    });
    term.key(Key::enter);
    view();
    EXPECT_EQ(term.errorBeeps(), 1);
    // Also fails if the view returned without taking the whole script, for example with no message
    // to answer.
    EXPECT_TRUE(term.scriptDone());
}

INSTANTIATE_TEST_SUITE_P(Files, EntryFailureTest,
                         ::testing::Values(FailureCase{"no extracted file", "File not found", true},
                                           FailureCase{"an empty file", "Bad record number", true},
                                           FailureCase{"16385 lines", "Subscript out of range",
                                                       true},
                                           FailureCase{"32768 records", "Overflow", false}));

TEST_F(EntryViewTest, RecordFileOf32767RecordsIsSearched) {
    writeFile("HRY.DAT", kHanoi.bytes());
    // The largest count that is still accepted, one below the Overflow case. The real record
    // remains the first one.
    std::filesystem::resize_file(install.hostPath("HRY.DAT"), 32767 * 107);
    writeFile("HANOI.PAS", "x\r\n");
    term.key(Key::esc);
    view();
    EXPECT_EQ(values(), valuesOf(kHanoi));
    EXPECT_EQ(term.errorBeeps(), 0);
}

TEST_F(EntryViewTest, NoNameDrawsABlankBoxAndReturns) {
    writeFile("HRY.DAT", kHanoi.bytes());
    // No key is queued, so the view has to return by itself.
    view("");
    EXPECT_EQ(term.presents(), 0);  // nothing waited for a key
    // The view drew without presenting, so the test presents the console itself before it reads
    // the screen.
    app->console().present();
    EXPECT_EQ(values(), valuesOf(kBlank));
    EXPECT_EQ(row(5), padded(""));
}

}  // namespace
}  // namespace viewer
