#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ProductTexts.h"
#include "tests/support/HeapWatch.h"
#include "tests/support/ProgramFixture.h"
#include "ui/forms/ListBox.h"

namespace shell::testing {
namespace {

using ui::Key;

std::string repeat(char ch, int n) {
    return std::string(n, ch);
}
// Cuts as well as pads: a string longer than n loses its end, as a list line does at the edge of
// its column.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

std::vector<std::string> listed(const ui::ListBox& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.ListCount(); ++i) {
        lines.push_back(list.List(i));
    }
    return lines;
}

using MainWindowTest = ProgramTest;

TEST_F(MainWindowTest, LayoutOfEveryControl) {
    start();
    // Title line: the phrases, the asterisks and the product name at their columns.
    std::string title = text(0, 0, 80);
    EXPECT_EQ(title.substr(2, 16), texts::titlePhrase1);
    EXPECT_EQ(title[24], '*');
    EXPECT_EQ(title.substr(37, 5), "MORAK");
    EXPECT_EQ(title[53], '*');
    EXPECT_EQ(title.substr(59, 19), texts::titlePhrase2);
    // The five pieces checked above cover 42 columns; these six stretches are the other 38, so
    // nothing stray can stand anywhere in the title line.
    EXPECT_EQ(title.substr(0, 2) + title.substr(18, 6) + title.substr(25, 12) +
                  title.substr(42, 11) + title.substr(54, 5) + title.substr(78),
              repeat(' ', 2 + 6 + 12 + 11 + 5 + 2));
    // fg and bg give one colour digit for each cell, so a whole row can be compared with one
    // repeated digit.
    EXPECT_EQ(fg(0, 0, 80), repeat('7', 80));
    EXPECT_EQ(bg(0, 0, 80), repeat('1', 80));
    // The window's own rows.
    for (int row : {1, 2, 22, 23}) {
        EXPECT_EQ(text(row, 0, 80), repeat(' ', 80)) << row;
        EXPECT_EQ(bg(row, 0, 80), repeat('7', 80)) << row;
    }
    // The group list: 19 rows from row 3, columns 21 to 57, sorted, the first line selected.
    std::vector<std::string> names = listed(morak->frmSkupiny.List1);
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(names.front(), "ANSI");
    EXPECT_EQ(names.back(), "VIRUS");
    for (int row = 3; row <= 21; ++row) {
        // Row 3 shows names[0] and row 21 names[18]; the other 11 of the 30 groups lie below the
        // visible part.
        EXPECT_EQ(text(row, 21, 36), padded(names[row - 3], 36)) << row;
        EXPECT_EQ(bg(row, 20, 1) + bg(row, 58, 1), "77") << row;
    }
    EXPECT_EQ(fg(3, 21, 36), repeat('3', 36));  // selected: reversed
    EXPECT_EQ(bg(3, 21, 36), repeat('0', 36));
    EXPECT_EQ(fg(4, 21, 36), repeat('0', 36));
    EXPECT_EQ(bg(4, 21, 36), repeat('3', 36));
    // Buttons, with their captions on brown (Quit on red).
    struct Button {
        int row;
        const char* caption;
        char back;
    };
    for (Button b : {Button{3, "Help", '6'}, Button{6, "Setup", '6'}, Button{17, "About", '6'},
                     Button{20, "Quit", '4'}}) {
        EXPECT_NE(text(b.row, 64, 10).find(b.caption), std::string::npos) << b.caption;
        EXPECT_EQ(bg(b.row, 64, 10), repeat(b.back, 10)) << b.caption;
    }
    // Hint labels.
    EXPECT_EQ(text(11, 64, 10), "<DblClick>");
    EXPECT_EQ(text(12, 64, 10), "<KeyPress>");
    EXPECT_EQ(text(13, 67, 5), "<Esc>");
    for (int row : {11, 12}) {
        EXPECT_EQ(fg(row, 64, 10), repeat('1', 10));
        EXPECT_EQ(bg(row, 64, 10), repeat('7', 10));
    }
    // Bottom row: empty date and time until the first tick, the copyright line between.
    EXPECT_EQ(text(24, 0, 15), repeat(' ', 15));
    // The label is 52 columns wide, from 15 to 66, with the text between five blanks on either
    // side.
    EXPECT_EQ(text(24, 15, 52), "     " + std::string(texts::mainCopyright) + repeat(' ', 5));
    EXPECT_EQ(text(24, 67, 13), repeat(' ', 13));
    EXPECT_EQ(fg(24, 0, 80), repeat('7', 80));
    EXPECT_EQ(bg(24, 0, 80), repeat('1', 80));
    EXPECT_EQ(morak->frmSkupiny.activeControl(), &morak->frmSkupiny.List1);
}

// The order is not that on the screen: Quit, on row 20, comes before About, on row 17. The name is
// noted before each Tab, so the fifth Tab must lead back to the list.
TEST_F(MainWindowTest, FocusOrderIsListHelpSetupQuitAbout) {
    start();
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        order.push_back(morak->frmSkupiny.activeControl()->name());
        term.key(Key::tab);
        run();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"List1", "Cmdnapoveda", "Cmdnastaveni", "Cmdkonec",
                                               "CmdInfo"}));
    EXPECT_EQ(morak->frmSkupiny.activeControl()->name(), "List1");
}

TEST_F(MainWindowTest, GroupListIsSortedWithoutRegardToCase) {
    struct Case {
        const char* cit;
        std::vector<std::string> expected;
    };
    // An empty line is dropped, but one of blanks is kept and sorts first. Lines may end in \n
    // alone, and the last may have no end at all. Names equal but for case still have a fixed
    // order, Games before GAMES, although the file has them the other way round.
    const Case cases[] = {
        {"GAMES\r\n\r\nANSI\r\nbusiness\r\n", {"ANSI", "business", "GAMES"}},
        {"GAMES\n\nANSI\nbusiness", {"ANSI", "business", "GAMES"}},
        {"GAMES\r\nGames\r\n", {"Games", "GAMES"}},
        {"   \r\nB\r\nA\r\n", {"   ", "A", "B"}},
        {"NETWORK\r\nNET\r\n", {"NET", "NETWORK"}},
    };
    for (const Case& c : cases) {
        writeFile("SKUPINY.CIT", c.cit);
        start();
        const ui::ListBox& list = morak->frmSkupiny.List1;
        EXPECT_EQ(listed(list), c.expected) << c.cit;
        EXPECT_EQ(list.ListIndex(), 0) << c.cit;
        EXPECT_EQ(term.errorBeeps(), 0);
    }
}

TEST_F(MainWindowTest, EmptyGroupFileGivesAnEmptyList) {
    writeFile("SKUPINY.CIT", "");
    start();
    EXPECT_EQ(morak->frmSkupiny.List1.ListCount(), 0);
    EXPECT_EQ(morak->frmSkupiny.List1.ListIndex(), -1);
    EXPECT_EQ(morak->frmSkupiny.List1.Text(), "");
}

// The notice is an ordinary line of the list, selected like a group name, and the load goes on to
// show the window after a single beep.
TEST_F(MainWindowTest, MissingGroupFileListsItsOwnNotice) {
    removeFile("SKUPINY.CIT");
    start();
    EXPECT_EQ(listed(morak->frmSkupiny.List1), std::vector<std::string>{"CIT file not found"});
    EXPECT_EQ(morak->frmSkupiny.List1.ListIndex(), 0);
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(text(3, 21, 18), "CIT file not found");
    EXPECT_TRUE(morak->frmSkupiny.visible());
}

class MissingArchiverTest : public ProgramTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingArchiverTest, WarnsOnceAndEnds) {
    std::filesystem::remove(root / GetParam());
    int boxes = 0;
    term.then([&] {
        ++boxes;
        std::string screen = term.dump();
        EXPECT_NE(screen.find("MORAK Warning"), std::string::npos) << screen;
        EXPECT_NE(screen.find("PKZIP.EXE and PKUNZIP.EXE must be present"), std::string::npos);
        EXPECT_NE(screen.find("in root C:\\ directory. Cannot continue."), std::string::npos);
    });
    term.key(Key::enter);
    app = std::make_unique<ui::Application>(term);
    morak = std::make_unique<Morak>(*app, *fs, helpers());
    EXPECT_THROW(morak->frmSkupiny.load(), ui::ProgramExit);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_FALSE(morak->frmSkupiny.visible());
    EXPECT_EQ(text(1, 0, 9), "MORAK -  ");
    EXPECT_EQ(text(5, 0, 80), repeat(' ', 80));
}

// One missing archiver is enough for the warning, whichever of the two it is, and the text names
// both.
INSTANTIATE_TEST_SUITE_P(EitherArchiver, MissingArchiverTest,
                         ::testing::Values("PKZIP.EXE", "PKUNZIP.EXE"));

TEST_F(MainWindowTest, DriveNotReadyStopsTheLoadWithAnErrorBox) {
    dos::DriveMap drives;
    // The directory for C does not exist, which the program must report as a drive that is not
    // ready. Unlike a missing archiver, this leaves the program running with an empty list.
    drives.set('C', root / "missing");
    drives.set('D', root);
    fs = std::make_unique<dos::FileSystem>(drives, cwd);
    term.then([&] {
        std::string screen = term.dump();
        EXPECT_NE(screen.find("ERROR"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Disk not ready"), std::string::npos) << screen;
    });
    term.key(Key::enter);
    start();
    EXPECT_EQ(morak->frmSkupiny.List1.ListCount(), 0);
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSkupiny.visible());
}

// A group list too large for the memory left is a load failure like any other: the beep, the
// standard text in the ERROR box, the lines read so far, and the window is shown.
TEST_F(MainWindowTest, RunningOutOfMemoryShowsTheStandardTextAndGoesOn) {
    // The middle line has 8,388,608 characters, four times the ceiling of 2 << 20 set below. GAMES
    // is read before it and stays listed; ANSI comes after it and is never reached.
    writeFile("SKUPINY.CIT", "GAMES\r\n" + repeat('x', 8 << 20) + "\r\nANSI\r\n");
    bool boxShown = false;
    term.then([&] {
        // The ceiling has to go before the dump, which needs memory itself and could otherwise
        // fail inside the check.
        support::HeapWatch::stop();
        const std::string screen = term.dump();
        boxShown = screen.find("ERROR") != std::string::npos &&
                   screen.find("Out of memory") != std::string::npos;
        EXPECT_TRUE(boxShown) << screen;
    });
    term.key(Key::enter);
    support::HeapWatch::startWithCeiling(2 << 20);
    start();
    // Lifts the ceiling also when the box never came up, so that the checks below and later tests
    // have their memory back.
    support::HeapWatch::stop();
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(listed(morak->frmSkupiny.List1), std::vector<std::string>{"GAMES"});
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSkupiny.visible());
    // Esc must still end the program, which shows that it works on after the failure.
    term.key(Key::esc);
    EXPECT_TRUE(run());
}

// Ctrl+Z stops the program as a job of the shell at the main window and the files window
// only: not while a box or a menu waits, nor in the viewer, the header screen or the About
// screen, where it is a key like any other (the headless terminal continues at once).
TEST_F(MainWindowTest, CtrlZStopsTheProgramAtTheMainAndFilesWindowsOnly) {
    // 26 is the character code that Ctrl+Z gives.
    const Key ctrlZ = Key::character(26);
    struct Case {
        const char* where;
        std::vector<Key> before;  // from the main window, with GAMES selected
        int suspends;
    };
    const std::vector<Case> cases = {
        {"main window", {}, 1},
        {"files window", {Key::enter}, 1},
        {"Setup window's menu", {Key::tab, Key::tab, Key::enter, Key::f10}, 0},
        {"help viewer", {Key::f1}, 0},
        {"About screen", {Key::shiftTab, Key::enter}, 0},
    };
    for (const Case& c : cases) {
        start();
        morak->frmSkupiny.List1.setListIndex(14);
        for (Key key : c.before) {
            term.key(key);
        }
        // Taken before the script plays, so the check compares only what this case adds to the
        // count.
        const int earlier = term.suspends();
        term.key(ctrlZ);
        // Stands between Ctrl+Z and Esc, so the count is read while the program is still in the
        // place under test.
        term.then([&, c] { EXPECT_EQ(term.suspends() - earlier, c.suspends) << c.where; });
        term.key(Key::esc);
        (void)run();
    }
}

// Both ways must end on the same screen, cleared but for the closing text, with the window hidden.
// Row 20 and column 66 lie on the Quit button.
TEST_F(MainWindowTest, EscAndQuitEndThroughTheExitScreen) {
    for (bool byButton : {false, true}) {
        start();
        if (byButton) {
            term.click(20, 66);
        } else {
            term.key(Key::esc);
        }
        EXPECT_TRUE(run());
        EXPECT_EQ(text(0, 0, 80), repeat(' ', 80));
        EXPECT_EQ(text(1, 0, 9), "MORAK -  ");
        EXPECT_EQ(text(4, 0, 80), repeat(' ', 80));
        EXPECT_FALSE(morak->frmSkupiny.visible());
    }
}

TEST_F(MainWindowTest, AboutKeepsSelectionAndGivesTheListTheFocus) {
    start();
    term.keys({Key::down, Key::down});
    term.click(17, 66);  // About
    term.then([&] { EXPECT_EQ(text(22, 32, 15), " Press any key "); });
    // F1 would open the help from the main window, but here it only serves as the key that leaves
    // the About screen.
    term.key(Key::f1);
    EXPECT_FALSE(run());
    EXPECT_EQ(morak->frmSkupiny.List1.ListIndex(), 2);
    // The click had put the focus on the About button; after the screen closes it must be on the
    // list.
    EXPECT_EQ(morak->frmSkupiny.activeControl(), &morak->frmSkupiny.List1);
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_EQ(text(5, 21, 17), "COMPUTER HARDWARE");  // the main window painted again
}

// Help shows the installation's HELP.TXT in the viewer; Esc closes the main window and
// shows it again, loaded afresh: the list is read again and its first entry selected. F1 is
// the Help button, wherever the focus is in the window.
TEST_F(MainWindowTest, HelpShowsHelpTxtThenReloadsTheWindow) {
    const std::string help = readFile("HELP.TXT");
    const std::string firstLine = help.substr(0, help.find("\r\n"));
    // End first moves the selection to the last group, so an index of 0 afterwards can only come
    // from the list having been loaded again. Three Tabs from the list reach Quit, where Enter
    // would end the program but F1 must open the help.
    const std::vector<std::vector<Key>> ways = {
        {Key::end, Key::tab, Key::enter},                   // the Help button
        {Key::end, Key::f1},                                // F1 in the list
        {Key::end, Key::tab, Key::tab, Key::tab, Key::f1},  // F1 on Quit
    };
    for (const std::vector<Key>& keys : ways) {
        start();
        for (Key key : keys) {
            term.key(key);
        }
        bool viewed = false;
        term.then([&] {
            // Set inside the step, so that a run in which the viewer never opened cannot pass.
            viewed = true;
            EXPECT_FALSE(morak->frmSkupiny.visible());
            EXPECT_EQ(text(0, 35, 8), "HELP.TXT");
            EXPECT_EQ(text(1, 0, 80), padded(firstLine, 80));
            EXPECT_EQ(text(23, 0, 7), " Lines:");
        });
        term.keys({Key::pgDn, Key::esc});
        EXPECT_FALSE(run());
        EXPECT_TRUE(viewed) << ::testing::PrintToString(keys);
        EXPECT_TRUE(morak->frmSkupiny.visible());
        EXPECT_EQ(morak->frmSkupiny.List1.ListIndex(), 0);
        EXPECT_EQ(morak->frmSkupiny.List1.ListCount(), 30);
        EXPECT_EQ(text(3, 21, 4), "ANSI");
        EXPECT_EQ(term.errorBeeps(), 0);
    }
}

// The box is closed with Enter, and the window must then come back with its list, not end the
// program or stay hidden.
TEST_F(MainWindowTest, MissingHelpTxtIsReportedThenTheWindowIsBack) {
    removeFile("HELP.TXT");
    start();
    term.keys({Key::tab, Key::enter});
    term.then([&] {
        EXPECT_NE(term.dump().find("File not found"), std::string::npos) << term.dump();
        EXPECT_NE(term.dump().find("MORAK"), std::string::npos);
    });
    term.key(Key::enter);
    EXPECT_FALSE(run());
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_EQ(text(3, 21, 4), "ANSI");
}

TEST_F(MainWindowTest, HelpRepeatsTheArchiverCheck) {
    start();
    term.keys({Key::tab, Key::enter});
    // The removal is a step of the script, so the file is still there when the window first loads
    // and gone when Esc brings the window back. That second load must warn and end the program.
    term.then([&] { std::filesystem::remove(root / "PKUNZIP.EXE"); });  // while viewing
    term.key(Key::esc);
    term.then([&] { EXPECT_NE(term.dump().find("MORAK Warning"), std::string::npos); });
    term.key(Key::enter);
    EXPECT_TRUE(run());
    EXPECT_EQ(text(1, 0, 9), "MORAK -  ");
}

TEST_F(MainWindowTest, ClockShowsTheFormatsAtTheFirstTick) {
    writeFile("datform.idx", " 3 \r\n");
    writeFile("casform.idx", " 1 \r\n");
    start();
    EXPECT_EQ(text(24, 0, 15), repeat(' ', 15));
    // The advance is in milliseconds: 60 are enough for the first tick, yet the second stays at
    // 14:05:09. Until then both labels are blank, whatever the settings files say.
    term.advance(60);
    run();
    EXPECT_EQ(text(24, 0, 15), "    1997-3-7   ");
    EXPECT_EQ(text(24, 67, 13), "2:05:09 PM   ");
}

// Waiting at the main window, the clock wakes the program once a second, on the change of the
// second, and reads both settings files each time: a format written meanwhile shows then.
TEST_F(MainWindowTest, TheWaitingClockWakesOnceASecond) {
    writeFile("datform.idx", " 3 \r\n");
    writeFile("casform.idx", " 2 \r\n");
    start();
    term.advance(60);
    run();
    EXPECT_EQ(text(24, 67, 13), "14:05:09     ");
    // The new format is written after the clock has been seen to use the old one, and 3000 ms take
    // 14:05:09 to 2:05:12 PM.
    term.then([&] { writeFile("casform.idx", " 1 \r\n"); }).advance(3000);
    int wakes = 0;
    while (!term.scriptDone()) {
        // The program is stepped by hand here instead of through run(), so that each return from
        // waiting can be counted.
        app->step(-1);
        ++wakes;
    }
    // Three seconds bring three changes of the second, with one wake more allowed; a clock that
    // polled in between would go well past 4.
    EXPECT_LE(wakes, 4);
    EXPECT_EQ(text(24, 67, 13), "2:05:12 PM   ");
}

// Without seconds to show (the time's format is none of the clock's) the clock wakes once a
// minute, at its change, for the date and a format another MORAK may write meanwhile; while the
// main window is hidden it wakes the program not at all, and ticks as the window comes back.
TEST_F(MainWindowTest, WithoutSecondsTheClockWakesOnceAMinuteAndHiddenNever) {
    writeFile("datform.idx", " 3 \r\n");
    writeFile("casform.idx", " 4 \r\n");
    start();
    term.advance(60);
    run();
    EXPECT_EQ(text(24, 0, 15), "    1997-3-7   ");
    EXPECT_EQ(app->msToNextTimer(), 51'000 - 60);  // at 14:06:00
    term.advance(3 * 60'000);                      // to 14:08:09.060
    int wakes = 0;
    while (!term.scriptDone()) {
        app->step(-1);
        ++wakes;
    }
    EXPECT_LE(wakes, 4);
    EXPECT_EQ(app->msToNextTimer(), 51'000 - 60);  // at 14:09:00
    writeFile("casform.idx", " 2 \r\n");           // by another MORAK
    term.advance(51'000 - 60 + 500);
    run();
    EXPECT_EQ(text(24, 67, 13), "14:09:00     ");
    EXPECT_EQ(app->msToNextTimer(), 500);

    term.key(Key::enter);  // the files window of the first group
    run();
    ASSERT_FALSE(morak->frmSkupiny.visible());
    EXPECT_EQ(app->msToNextTimer(), -1);
    term.advance(5000).key(Key::esc);
    run();
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_EQ(text(24, 67, 13), "14:09:05     ");
}

TEST_F(MainWindowTest, ClockReadsTheSettingsAsANumberField) {
    struct Case {
        const char* casform;
        const char* expected;
    };
    // Blanks and line breaks before the number are skipped, and a comma ends it, so "2,7" is 2.
    // "2.0" equals 2 and is accepted, but "2.5" is neither cut nor rounded to a format and leaves
    // the label blank, as do an empty file and a word.
    const Case cases[] = {
        {"2", "14:05:09     "},       {" 2 ", "14:05:09     "},      {"2.0", "14:05:09     "},
        {" 2 \r\n", "14:05:09     "}, {"\r\n 2,7", "14:05:09     "}, {"0", "             "},
        {"4", "             "},       {"", "             "},         {"2.5", "             "},
        {"x", "             "},
    };
    for (const Case& c : cases) {
        writeFile("casform.idx", c.casform);
        start();
        term.advance(60);
        run();
        EXPECT_EQ(text(24, 67, 13), c.expected) << '"' << c.casform << '"';
    }
    // A missing settings file counts as no format: the label stays blank and no error beep sounds.
    removeFile("casform.idx");
    start();
    term.advance(60);
    run();
    EXPECT_EQ(text(24, 67, 13), repeat(' ', 13));
    EXPECT_EQ(term.errorBeeps(), 0);
}

// A format number that is not known leaves the last text standing instead of clearing it. Two
// seconds later the label still reads 14:05:09, not 14:05:11, so it was not written again; from a
// fresh start the same 4 gives a blank label, because nothing had been shown before.
TEST_F(MainWindowTest, UnchangedSettingLeavesTheLabelAsItWas) {
    writeFile("casform.idx", " 2 \r\n");
    start();
    term.advance(60);
    run();
    writeFile("casform.idx", " 4 \r\n");
    term.advance(2000);
    run();
    EXPECT_EQ(text(24, 67, 13), "14:05:09     ");
}

}  // namespace
}  // namespace shell::testing
