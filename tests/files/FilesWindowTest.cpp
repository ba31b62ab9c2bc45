/*
 * These tests drive the whole program with scripted keys and clicks on a simulated terminal, then
 * check the files window through its list lines, the screen's text and colours, and the error
 * beeps. Record and group files are written before the program starts, because the window reads a
 * group's records when the group is opened. Keys are queued with term.key and carried out by
 * run(); a check queued with term.then takes its place among them, which is how a message box is
 * looked at while it still stands. The helpers build a stored record and the list line expected
 * from it, so both come from the same three values.
 */
#include "files/FilesWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeapWatch.h"
#include "tests/support/ProgramFixture.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/ScreenSettings.h"

namespace files {
namespace {

using shell::testing::ProgramTest;
using ui::Key;

// Works in single bytes, one to a screen cell, so it suits blanks and colour digits but not
// characters such as ▀, which take several bytes in UTF-8.
std::string repeat(char ch, int n) {
    return std::string(n, ch);
}

// Pads with blanks or cuts to exactly the width: "C" at 10 becomes C and nine blanks. A value that
// is too long loses its end and cannot shift the fields after it.
std::string field(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// Fields follow one another with no separator or line end, 30 + 25 + 12 + 10 + 10 + 20 = 107
// bytes, so the author starts at byte 30 and the file name at byte 55.
std::string record(const std::string& description, const std::string& author,
                   const std::string& name) {
    return field(description, 30) + field(author, 25) + field(name, 12) + field("1997", 10) +
           field("C", 10) + field("MORAK", 20);
}

// A list line has only the first three fields, with gaps of 5 and 4 blanks: 30 + 5 + 25 + 4 + 12 =
// 76 characters. The author therefore starts at 35 and the file name at 64, not at their places in
// the record.
std::string entry(const std::string& description, const std::string& author,
                  const std::string& name) {
    return field(description, 30) + "     " + field(author, 25) + "    " + field(name, 12);
}

class FilesWindowTest : public ProgramTest {
protected:
    // Opens the group at the list line with that text, as a user does with Enter.
    void open(const std::string& group) {
        start();
        const ui::ListBox& groups = morak->frmSkupiny.List1;
        // The text must match exactly, case included. If no line has it, the selection stays where
        // it was and Enter acts on that line, with no failure reported here.
        for (int i = 0; i < groups.ListCount(); ++i) {
            if (groups.List(i) == group) {
                morak->frmSkupiny.List1.setListIndex(i);
            }
        }
        term.key(Key::enter);
        run();
    }
    [[nodiscard]] std::vector<std::string> lines() const {
        std::vector<std::string> out;
        const ui::ListBox& list = morak->frmSoubory.List1;
        for (int i = 0; i < list.ListCount(); ++i) {
            out.push_back(list.List(i));
        }
        return out;
    }
};

// The whole window as one grid: the column header, the entries (the first selected), the
// buttons on their shadows and the hints below the list.
TEST_F(FilesWindowTest, LayoutOfEveryControl) {
    // HRY.DAT is the record file of GAMES; other groups have their own, such as ALGOR.DAT for
    // MATHS ALGORITHMS.
    writeFile("HRY.DAT", record("Towers of Hanoi", "Morak Software Works", "HANOI.PAS") +
                             record("Guess the number", "M. Novak", "GUESS.C"));
    open("GAMES");
    ASSERT_TRUE(morak->frmSoubory.visible());
    EXPECT_FALSE(morak->frmSkupiny.visible());
    const std::string first = entry("Towers of Hanoi", "Morak Software Works", "HANOI.PAS");
    // The rows below add 4 blanks to reach the 80 columns; a wrong width here would spoil the
    // whole grid comparison.
    ASSERT_EQ(first.size(), 76u);
    ui::testing::Grids expected;
    expected.text = {
        "      Description                  Author                    Filename"
        "           ",
        first + repeat(' ', 4), entry("Guess the number", "M. Novak", "GUESS.C") + repeat(' ', 4)};
    // Each digit is the colour of one cell, in hexadecimal. Selection swaps the pair: the first
    // entry is 7 on 0, the second 0 on 7.
    expected.fg = {repeat('0', 80), repeat('7', 80), repeat('0', 80)};
    expected.bg = {repeat('5', 80), repeat('0', 80), repeat('7', 80)};
    // Rows 3 to 21 are the 19 empty lines of the list; with three rows above and three below they
    // make up the 25 of the screen.
    for (int row = 3; row <= 21; ++row) {
        expected.text.push_back(repeat(' ', 80));
        expected.fg.push_back(repeat('0', 80));
        expected.bg.push_back(repeat('7', 80));
    }
    expected.text.insert(
        expected.text.end(),
        {"  Add new  ▄  Remove  ▄  Extract  ▄ Edit Header ▄   <DblClick> =View    Back  ▄ ",
         "  ▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀▀▀   <KeyPress> <Esc>    ▀▀▀▀▀▀▀ ",
         repeat(' ', 80)});
    expected.fg.insert(
        expected.fg.end(),
        {"00000000000000000000000000000000000000000000000000001111111111011111100000000000",
         "00000000000000000000000000000000000000000000000000001111111111044444000000000000",
         repeat('0', 80)});
    // Back has face colour 4, the other buttons 6. A shadow's half block is drawn in 0 on the
    // window's 7, so it shows here as 7.
    expected.bg.insert(
        expected.bg.end(),
        {"76666666666776666666667766666666667766666666666677777777777777777777777444444477",
         repeat('7', 80), repeat('7', 80)});
    EXPECT_EQ(ui::testing::wholeScreen(term), expected);
}

// Focused, each button shows it without losing a letter: marks beside a caption with room
// for them, the marks' colour for Edit Header, which fills its face.
TEST_F(FilesWindowTest, FocusedButtonsKeepTheirCaptionsWhole) {
    open("GAMES");
    // Captions and marks in the Command Button colour, set apart from the window's black.
    app->setSetting(ui::Setting::commandButtonFg, 15);
    // The width counts cells, not bytes, and runs from the first mark or letter to the shadow:
    // "►Add new◄ ▄" is 11 cells, ten of them on the face.
    struct Focused {
        int col, width;
        std::string text, fg, bg;
    };
    // Listed in focus order, since each pass below presses Tab once: Extract comes last though it
    // stands third on the screen.
    const std::vector<Focused> buttons = {
        {1, 11, "►Add new◄ ▄", "FFFFFFFFFF0", "66666666667"},
        {13, 10, "►Remove◄ ▄", "FFFFFFFFF0", "6666666667"},
        // No free cell for the marks: the caption stands reversed.
        {36, 13, "Edit Header ▄", "66666666666F0", "FFFFFFFFFFF67"},
        {71, 8, "►Back◄ ▄", "FFFFFFF0", "44444447"},
        {24, 11, "►Extract◄ ▄", "FFFFFFFFFF0", "66666666667"},
    };
    for (const Focused& b : buttons) {
        term.key(Key::tab);
        run();
        EXPECT_EQ(ui::testing::textAt(term, 22, b.col, b.width), b.text) << b.text;
        EXPECT_EQ(fg(22, b.col, b.width), b.fg) << b.text;
        EXPECT_EQ(bg(22, b.col, b.width), b.bg) << b.text;
    }
}

TEST_F(FilesWindowTest, FocusOrder) {
    open("GAMES");
    std::vector<std::string> order;
    // Each name is taken before its Tab, so the first is the control focused on opening.
    for (int i = 0; i < 6; ++i) {
        order.push_back(morak->frmSoubory.activeControl()->name());
        term.key(Key::tab);
        run();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"List1", "Cmdpridat", "Cmdodstranit", "Cmdupravit",
                                               "Cmdzpet", "Cmdextrakt"}));
}

// A record counts as deleted when its description, blanks at the ends aside, is @@@@@@, whatever
// the author says; the same mark inside a longer text does not count. The 50 bytes at the end are
// less than a record of 107 and give no line.
TEST_F(FilesWindowTest, ListsLiveRecordsOnlyInRecordOrder) {
    writeFile("ALGOR.DAT",
              record("Greatest common divisor", "A", "GCD.C") +
                  record("@@@@@@", "@@@@@@", "OLD.C") + record("   @@@@@@   ", "B", "GONE.C") +
                  record("notes @@@@@@ inside", "C", "KEPT.C") +
                  record(repeat('D', 30), repeat('E', 25), "TWELVECHARS1") + std::string(50, 'x'));
    open("MATHS ALGORITHMS");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           entry("Greatest common divisor", "A", "GCD.C"),
                           entry("notes @@@@@@ inside", "C", "KEPT.C"),
                           repeat('D', 30) + "     " + repeat('E', 25) + "    TWELVECHARS1",
                       }));
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 0);
    // The third entry is on row 3, below the header. Columns 30 to 46 take in the gap of 5 and the
    // first 12 letters of the author, with both fields filled to their full width.
    EXPECT_EQ(text(3, 30, 17), "     " + repeat('E', 12));
}

// A NUL must not end the line early, and a byte above 127 must come through unconverted. Byte 40
// of the record is the author's eleventh character, which the wider gap moves to 45 in the line.
TEST_F(FilesWindowTest, NamesAndNulBytesAsStored) {
    std::string stored = record("Hra", "Autor", "HRA.C");
    stored[3] = '\0';
    stored[40] = '\x82';  // é in code page 852
    writeFile("HRY.DAT", stored);
    open("GAMES");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].size(), 76u);
    EXPECT_EQ(lines()[0][3], '\0');
    EXPECT_EQ(lines()[0][35 + 10], '\x82');
}

// Opening such a group is no error: the file is created with no bytes in it and nothing beeps.
TEST_F(FilesWindowTest, GroupWithoutRecordsGetsAnEmptyRecordFile) {
    open("NETWORK");
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), -1);
    EXPECT_TRUE(std::filesystem::exists(hostPath("SIT.DAT")));
    EXPECT_EQ(std::filesystem::file_size(hostPath("SIT.DAT")), 0u);
    EXPECT_EQ(term.errorBeeps(), 0);
}

// Unlike an empty file, this one holds two whole records, yet the list has no line and so no
// selection.
TEST_F(FilesWindowTest, EveryRecordDeletedGivesAnEmptyList) {
    writeFile("HRY.DAT", record("@@@@@@", "@@@@@@", "A.C") + record("@@@@@@", "@@@@@@", "B.C"));
    open("GAMES");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), -1);
}

TEST_F(FilesWindowTest, NoGroupSelectedSaysSoWithoutABeep) {
    // With no groups the main list has nothing to select, so Enter brings the message.
    writeFile("SKUPINY.CIT", "");
    start();
    term.key(Key::enter);
    // Queued between the two Enters, because the second one closes the box. The files window then
    // opens all the same, with an empty list.
    term.then([&] {
        std::string screen = term.dump();
        EXPECT_NE(screen.find("File not highlighted"), std::string::npos) << screen;
        EXPECT_NE(screen.find("MORAK"), std::string::npos);
    });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 0);
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_TRUE(lines().empty());
    term.key(Key::esc);
    EXPECT_FALSE(run());
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_FALSE(morak->frmSoubory.loaded());
}

TEST_F(FilesWindowTest, UnknownGroupIsABadFileName) {
    // This differs from GAMES only in case, and that is enough to make the group unknown. It beeps
    // once, where having no selection is silent.
    writeFile("SKUPINY.CIT", "Games\r\n");
    start();
    term.key(Key::enter);
    term.then([&] {
        std::string screen = term.dump();
        EXPECT_NE(screen.find("ERROR"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Bad file name"), std::string::npos) << screen;
    });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_TRUE(lines().empty());
}

TEST_F(FilesWindowTest, BackAndEscReturnToTheMainWindow) {
    for (bool byButton : {false, true}) {
        writeFile("HRY.DAT", record("Towers of Hanoi", "M", "HANOI.PAS"));
        open("GAMES");
        int groupIndex = morak->frmSkupiny.List1.ListIndex();
        if (byButton) {
            // Column 74 lies on the face of Back, which covers columns 71 to 77.
            term.click(22, 74);
        } else {
            term.key(Key::esc);
        }
        EXPECT_FALSE(run());
        EXPECT_FALSE(morak->frmSoubory.loaded());
        EXPECT_TRUE(morak->frmSkupiny.visible());
        EXPECT_EQ(morak->frmSkupiny.List1.ListIndex(), groupIndex);
        EXPECT_EQ(morak->frmSoubory.List1.ListCount(), 0);  // unloaded: lines gone
        // The first group line is read from the screen, so the main window must really be drawn
        // again, not only marked visible.
        EXPECT_EQ(text(3, 21, 4), "ANSI");
    }
}

TEST_F(FilesWindowTest, OpensByDoubleClickToo) {
    writeFile("HRY.DAT", record("Towers of Hanoi", "M", "HANOI.PAS"));
    start();
    int row = 3 + 11;  // GAMES is the 12th group in sorted order
    // Makes sure the double click below hits GAMES; if the groups or their order change, the test
    // stops here and does not open another one.
    ASSERT_EQ(text(row, 21, 5), "GAMES");
    term.doubleClick(row, 25);
    run();
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(lines().size(), 1u);
}

// Running out of memory while the records are listed is a loading failure like any other: the
// beep, the standard text in the ERROR box, the lines added so far, and the program goes on.
TEST_F(FilesWindowTest, RunningOutOfMemoryWhileListingShowsTheStandardText) {
    std::string records;
    for (int i = 0; i < 20000; ++i) {
        records += record("Entry " + std::to_string(i), "Author", "E.C");
    }
    writeFile("HRY.DAT", records);
    start();
    // The group is selected here and not through open(), because the memory ceiling has to be set
    // after the selection and before Enter.
    const ui::ListBox& groups = morak->frmSkupiny.List1;
    for (int i = 0; i < groups.ListCount(); ++i) {
        if (groups.List(i) == "GAMES") {
            morak->frmSkupiny.List1.setListIndex(i);
        }
    }
    // The 20,000 lines would take some 2.5 MB.
    term.then([] { support::HeapWatch::startWithCeiling(1 << 20); });
    term.key(Key::enter);
    bool boxShown = false;
    term.then([&] {
        // The ceiling is lifted first, since reading the screen and building the strings below
        // need memory themselves.
        support::HeapWatch::stop();
        const std::string screen = term.dump();
        boxShown = screen.find("ERROR") != std::string::npos &&
                   screen.find("Out of memory") != std::string::npos;
        EXPECT_TRUE(boxShown) << screen;
    });
    term.key(Key::enter);
    EXPECT_FALSE(run());
    // Stops the watch even if the queued check never ran, so that the ceiling cannot reach into
    // later tests.
    support::HeapWatch::stop();
    // An expectation inside the queued check proves nothing if that check is never reached; the
    // flag, false until then, catches this.
    EXPECT_TRUE(boxShown);
    // At least one allocation was really turned down, so the box is due to the ceiling.
    EXPECT_GT(support::HeapWatch::refused(), 0u);
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSoubory.visible());
    // The list must be cut short, neither empty nor complete, and start with a whole first line.
    EXPECT_GT(lines().size(), 0u);
    EXPECT_LT(lines().size(), 20000u);
    EXPECT_EQ(lines()[0], entry("Entry 0", "Author", "E.C"));
    term.key(Key::esc);
    EXPECT_FALSE(run());
    EXPECT_TRUE(morak->frmSkupiny.visible());
}

}  // namespace
}  // namespace files
