/*
 * Runs the program in a tmux pane and checks the main window: its layout and colours, its refusal
 * to go on without PKUNZIP.EXE, the clock format set in Setup, and the way into a group and back.
 * Files on drive C are changed before startMorak, so that the program finds them so at its start.
 * Each test then waits for a text on the screen before it sends keys or takes a snapshot, and
 * closes with Escape or Enter and waitForEnd.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/MorakFlow.h"

namespace e2e {
namespace {

// The main window as it opens on the demo installation: the title line, the sorted groups
// with the first selected, the buttons, the hints and the clock row.
TEST_F(MorakFlow, MainWindowOpensAsDesignedAndEscEnds) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    // The clock row can be filled later than the rest, so a snapshot on <KeyPress> alone could
    // lack the date checked below.
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.row(25).find(':') != std::string::npos; },
                               "the clock's first tick"));
    const StyledScreen screen = tmux.styled();
    EXPECT_EQ(screen.text(1, 38, 5), "MORAK");
    EXPECT_EQ(screen.text(1, 25, 1) + screen.text(1, 54, 1), "**");
    EXPECT_EQ(screen.fg(1), std::string(80, '7'));
    EXPECT_EQ(screen.bg(1), std::string(80, '1'));
    EXPECT_EQ(screen.text(4, 22, 4), "ANSI");
    EXPECT_EQ(screen.bg(4, 22, 36), std::string(36, '0'));  // selected
    EXPECT_EQ(screen.text(5, 22, 8), "BUSINESS");
    EXPECT_EQ(screen.bg(5, 22, 36), std::string(36, '3'));
    EXPECT_NE(screen.text(4, 65, 10).find("Help"), std::string::npos);
    EXPECT_EQ(screen.bg(4, 65, 10), std::string(10, '6'));
    EXPECT_NE(screen.text(21, 65, 10).find("Quit"), std::string::npos);
    EXPECT_EQ(screen.bg(21, 65, 10), std::string(10, '4'));
    EXPECT_EQ(screen.text(12, 65, 10), "<DblClick>");
    EXPECT_EQ(screen.text(14, 68, 5), "<Esc>");
    EXPECT_EQ(screen.fg(12, 65, 10), std::string(10, '1'));
    EXPECT_EQ(screen.text(25, 21, 42), "Copyright (c) 1997 by Morak Software Works");
    EXPECT_EQ(screen.bg(25), std::string(80, '1'));
    // The demo's datform.idx holds 1: the date as day-month-year after four blanks.
    EXPECT_EQ(screen.text(25, 1, 4), "    ");
    const std::string bottom = screen.text(25, 1, 15);
    // The date depends on the day of the run, so only its two hyphens are counted.
    EXPECT_EQ(std::count(bottom.begin(), bottom.end(), '-'), 2) << bottom;

    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
    EXPECT_TRUE(tmux.row(2).starts_with("MORAK -  "));
}

TEST_F(MorakFlow, MissingUnzipperWarnsThenEnds) {
    // One missing archiver is enough for the warning that names both.
    std::filesystem::remove(driveC() / "PKUNZIP.EXE");
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("MORAK Warning"));
    EXPECT_TRUE(tmux.waitForText("PKZIP.EXE and PKUNZIP.EXE must be present"));
    EXPECT_TRUE(tmux.waitForText("in root C:\\ directory. Cannot continue."));
    const std::string screen = tmux.dump();
    EXPECT_EQ(screen.find("<KeyPress>"), std::string::npos) << screen;
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_TRUE(tmux.row(2).starts_with("MORAK -  ")) << tmux.dump();
    // Row 5 is blank: nothing of the warning is left there.
    EXPECT_EQ(tmux.row(5), "");
}

TEST_F(MorakFlow, SetupTwentyFourHourChangesTheClock) {
    // 12 hours to begin with, so that the choice of 24 hours is a real change, in the file from 1
    // to 2.
    std::ofstream(driveC() / "MORAK" / "casform.idx", std::ios::binary) << " 1 \r\n";
    TmuxSession& tmux = startMorak();
    // The M of "Morak" stands at offset 42 of this row, so only an M beyond 70 is the clock's.
    // With no M at all rfind gives npos, which is also above 70, hence the find before it.
    ASSERT_TRUE(tmux.waitUntil(
        [&] { return tmux.row(25).find('M') != std::string::npos && tmux.row(25).rfind("M") > 70; },
        "the time with AM or PM"));
    // Setup is second in the tab order after the list and Help.
    tmux.keys({"Tab", "Tab", "Enter"});
    ASSERT_TRUE(tmux.waitForText(" Setup "));
    ASSERT_TRUE(tmux.waitForText("CLOSE"));
    tmux.keys({"M-t"});
    ASSERT_TRUE(tmux.waitForText("24 hour"));
    tmux.type("2");
    ASSERT_TRUE(tmux.waitUntil(
        [&] {
            // From offset 67 a clock such as 14:05:09 has its colons at 2 and 5. substr throws on
            // a row shorter than 67, so the wait above, which saw the clock drawn, has to come
            // first.
            std::string clock = tmux.row(25).substr(67);
            return clock.size() >= 8 && clock[2] == ':' && clock[5] == ':' &&
                   clock.find('M') == std::string::npos;
        },
        "the time in 24 hours"));
    // Read while the program still runs: the choice is saved at once, not at exit.
    std::ifstream in(driveC() / "MORAK" / "casform.idx", std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, " 2 \r\n");
    EXPECT_EQ(tmux.dump().find("CLOSE"), std::string::npos);  // the Setup window is gone
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

TEST_F(MorakFlow, OpenAGroupSeeItsEntriesAndGoBack) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.type("G");  // GAMES, the first group beginning with G
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    const StyledScreen files = tmux.styled();
    EXPECT_EQ(files.text(1, 7, 11), "Description");
    EXPECT_EQ(files.text(1, 36, 6), "Author");
    EXPECT_EQ(files.text(1, 62, 8), "Filename");
    EXPECT_EQ(files.bg(1), std::string(80, '5'));
    EXPECT_EQ(files.text(2, 1, 15), "Towers of Hanoi");
    EXPECT_EQ(files.text(2, 36, 20), "Morak Software Works");
    EXPECT_EQ(files.text(2, 65, 9), "HANOI.PAS");
    EXPECT_EQ(files.text(3, 1, 16), "Guess the number");
    EXPECT_EQ(files.text(3, 65, 7), "GUESS.C");
    // A blank row 4 shows that the list ends after two entries.
    EXPECT_EQ(files.text(4), std::string(80, ' '));
    EXPECT_NE(files.text(23, 72, 8).find("Back"), std::string::npos);
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Quit"));            // only the main window has it
    EXPECT_EQ(tmux.styled().bg(15, 22, 5), "00000");  // GAMES still selected
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

}  // namespace
}  // namespace e2e
