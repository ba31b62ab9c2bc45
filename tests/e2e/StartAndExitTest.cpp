#include <gtest/gtest.h>

#include <csignal>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/MorakFlow.h"

namespace e2e {
namespace {

constexpr int screenRows = 25;
// A label only the main window shows.
constexpr std::string_view mainWindowMark = "<KeyPress>";

std::string repeated(std::string_view s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += s;
    }
    return out;
}

// The shell's terminal modes before the program, and a check that they are the same after it
// (bash itself puts them back only after a program a signal ended).
constexpr std::string_view saveModes = "stty -g > \"$HOME/modes\"";
constexpr std::string_view compareModes = "stty -g | cmp -s - \"$HOME/modes\" && echo ok-$((1+1))";

// Until the shell waits for a command: typing before it has shown its prompt would mix the
// echo into the prompt's row.
::testing::AssertionResult waitForPrompt(TmuxSession& tmux) {
    return tmux.waitUntil(
        [&] {
            std::vector<std::string> rows = tmux.text();
            while (!rows.empty() && rows.back().empty()) {
                rows.pop_back();
            }
            return !rows.empty() && rows.back() == "$";
        },
        "the shell's prompt");
}

// From the main window: About is last in the tab order, one Shift+Tab away from the list.
::testing::AssertionResult openAbout(TmuxSession& tmux) {
    tmux.keys({"BTab"});
    tmux.keys({"Enter"});
    return tmux.waitForText(" Press any key ");
}

// The exit screen: row 1 blank, the three closing lines in rows 2 to 4, nothing below.
void expectClosingLinesAtTheTop(TmuxSession& tmux) {
    const std::vector<std::string> rows = tmux.text();
    EXPECT_EQ(rows[0], "") << tmux.dump();
    EXPECT_TRUE(rows[1].starts_with("MORAK -  ")) << tmux.dump();
    EXPECT_NE(rows[2], "") << tmux.dump();
    EXPECT_NE(rows[3], "") << tmux.dump();
    for (int row = 5; row <= screenRows; ++row) {
        EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], "") << "row " << row << "\n"
                                                               << tmux.dump();
    }
}

TEST_F(MorakFlow, AboutScreenThenEscEndsOnTheExitScreen) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    ASSERT_TRUE(openAbout(tmux));
    const StyledScreen about = tmux.styled();
    EXPECT_EQ(about.text(1), repeated("\u2592", 80));
    EXPECT_EQ(about.fg(1), std::string(80, '2'));
    EXPECT_EQ(about.bg(1), std::string(80, '1'));
    EXPECT_EQ(about.text(23, 33, 15), " Press any key ");
    EXPECT_EQ(about.fg(23, 33, 15), std::string(15, 'b'));
    EXPECT_EQ(about.bg(23, 33, 15), std::string(15, '4'));
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "0");

    tmux.type("x");
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
    expectClosingLinesAtTheTop(tmux);
}

TEST_F(MorakFlow, TheTerminalIsUsableAfterTheProgramEnds) {
    TmuxSession& tmux = startShell();
    ASSERT_TRUE(waitForPrompt(tmux));
    tmux.type(saveModes);
    tmux.keys({"Enter"});
    ASSERT_TRUE(waitForPrompt(tmux));
    tmux.type(morakCommand());
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    tmux.keys({"Escape"});
    ASSERT_TRUE(waitForPrompt(tmux));
    tmux.type(compareModes);
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("ok-2"));

    // The command, a blank row and the closing lines, then the shell carries on below them
    // with the terminal modes it had before.
    const std::vector<std::string> rows = tmux.text();
    EXPECT_EQ(rows[1], "$ " + morakCommand()) << tmux.dump();
    EXPECT_EQ(rows[2], "") << tmux.dump();
    EXPECT_TRUE(rows[3].starts_with("MORAK -  ")) << tmux.dump();
    EXPECT_NE(rows[4], "") << tmux.dump();
    EXPECT_NE(rows[5], "") << tmux.dump();
    EXPECT_EQ(rows[6], "$ " + std::string(compareModes)) << tmux.dump();
    EXPECT_EQ(rows[7], "ok-2") << tmux.dump();
    EXPECT_EQ(tmux.format("#{cursor_flag} #{mouse_any_flag} #{alternate_on}"), "1 0 0");
}

TEST_F(MorakFlow, ATerminatingSignalPutsTheTerminalBack) {
    TmuxSession& tmux = startShell();
    ASSERT_TRUE(waitForPrompt(tmux));
    tmux.type(morakCommand());
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    ASSERT_TRUE(tmux.signalProcess("morak", SIGTERM));
    ASSERT_TRUE(waitForPrompt(tmux));
    EXPECT_EQ(tmux.format("#{cursor_flag} #{mouse_any_flag} #{alternate_on}"), "1 0 0");
    tmux.type("echo ok-$((1+1))");
    tmux.keys({"Enter"});
    EXPECT_TRUE(tmux.waitForText("ok-2"));
}

TEST_F(MorakFlow, ASmallTerminalAsksToBeEnlargedUntilItIs) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    const StyledScreen before = tmux.styled();
    tmux.resize(70, 20);
    ASSERT_TRUE(tmux.waitForText("Please enlarge the terminal to 80 x 25 for MORAK."));
    const std::vector<std::string> small = tmux.text();
    EXPECT_EQ(small[1], "Esc or q quits") << tmux.dump();
    for (std::size_t row = 2; row < small.size(); ++row) {
        EXPECT_EQ(small[row], "") << tmux.dump();
    }
    tmux.resize(80, 25);
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    const StyledScreen after = tmux.styled();
    // The bottom row holds the running clock.
    for (int row = 1; row < screenRows; ++row) {
        EXPECT_EQ(after.text(row), before.text(row)) << "row " << row;
        EXPECT_EQ(after.fg(row), before.fg(row)) << "row " << row;
        EXPECT_EQ(after.bg(row), before.bg(row)) << "row " << row;
    }
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

// Keys typed while the program asks to be enlarged act on nothing the user cannot see: G and
// Enter would otherwise open GAMES behind the request, F10 and Ctrl+C do nothing either.
TEST_F(MorakFlow, ASmallTerminalIgnoresKeysUntilItIsEnlarged) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    const StyledScreen before = tmux.styled();
    tmux.resize(70, 20);
    ASSERT_TRUE(tmux.waitForText("Please enlarge the terminal to 80 x 25 for MORAK."));
    tmux.type("G");
    tmux.keys({"Enter", "Tab", "F10", "C-c"});
    ASSERT_TRUE(tmux.waitForInputRead());
    tmux.resize(80, 25);
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    const StyledScreen after = tmux.styled();
    for (int row = 1; row < screenRows; ++row) {
        EXPECT_EQ(after.text(row), before.text(row)) << "row " << row;
        EXPECT_EQ(after.bg(row), before.bg(row)) << "row " << row;
    }
    EXPECT_FALSE(tmux.ended());
    tmux.type("G");  // and now they act again
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

// The usual new terminal of 80 x 24 is one row short: the request says which keys leave, and q
// or Esc there ends the program as Esc at the main window does, with status 0, the closing
// lines left in the terminal and its modes as the shell had them.
TEST_F(MorakFlow, EscOrQLeavesAnEightyByTwentyFourTerminal) {
    for (const char* key : {"q", "Escape"}) {
        TmuxSession& tmux = startShell();
        tmux.resize(80, 24);
        ASSERT_TRUE(waitForPrompt(tmux));
        tmux.type(saveModes);
        tmux.keys({"Enter"});
        ASSERT_TRUE(waitForPrompt(tmux));
        tmux.type(morakCommand() + "; echo status-$?");
        tmux.keys({"Enter"});
        ASSERT_TRUE(tmux.waitForText("Esc or q quits")) << key;
        EXPECT_EQ(tmux.row(1), "Please enlarge the terminal to 80 x 25 for MORAK.");
        EXPECT_EQ(tmux.row(2), "Esc or q quits");
        if (std::string_view(key) == "q") {
            tmux.type("q");
        } else {
            tmux.keys({"Escape"});
        }
        ASSERT_TRUE(tmux.waitForText("status-0")) << key;
        ASSERT_TRUE(waitForPrompt(tmux));
        const std::string shown = tmux.dump();
        EXPECT_NE(shown.find("MORAK -  "), std::string::npos) << shown;
        tmux.type(compareModes);
        tmux.keys({"Enter"});
        EXPECT_TRUE(tmux.waitForText("ok-2")) << key;
        EXPECT_EQ(tmux.format("#{cursor_flag} #{mouse_any_flag} #{alternate_on}"), "1 0 0");
    }
}

// Ctrl+Z at the main window on a shell with job control: the shell gets its terminal back as
// it was, and fg brings the screen back exactly as it was; the files window likewise.
TEST_F(MorakFlow, CtrlZSuspendsAndFgRedrawsTheScreenAsItWas) {
    TmuxSession& tmux = startShell();
    ASSERT_TRUE(waitForPrompt(tmux));
    tmux.type(morakCommand());
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    for (const char* where : {"main window", "files window"}) {
        if (std::string_view(where) == "files window") {
            tmux.keys({"Enter"});
            ASSERT_TRUE(tmux.waitForText("Filename"));
        }
        const StyledScreen before = tmux.styled();
        tmux.keys({"C-z"});
        ASSERT_TRUE(tmux.waitForText("Stopped")) << where;
        ASSERT_TRUE(waitForPrompt(tmux)) << where;
        EXPECT_EQ(tmux.format("#{cursor_flag} #{mouse_any_flag} #{alternate_on}"), "1 0 0")
            << where;
        tmux.type("fg");
        tmux.keys({"Enter"});
        ASSERT_TRUE(tmux.waitUntil([&] { return tmux.styled().text(2) == before.text(2); },
                                   "the screen back"))
            << where;
        const StyledScreen after = tmux.styled();
        for (int row = 1; row < screenRows; ++row) {  // the bottom row holds the running clock
            EXPECT_EQ(after.text(row), before.text(row)) << where << " row " << row;
            EXPECT_EQ(after.fg(row), before.fg(row)) << where << " row " << row;
            EXPECT_EQ(after.bg(row), before.bg(row)) << where << " row " << row;
        }
    }
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    tmux.keys({"Escape"});
    ASSERT_TRUE(waitForPrompt(tmux));
}

// The terminal's title names the window in front and its group, the shell's own title is kept
// on tmux's title stack meanwhile and comes back at the end, and while the program is stopped.
TEST_F(MorakFlow, TheTerminalsTitleNamesTheWindowAndComesBack) {
    TmuxSession& tmux = startShell();
    ASSERT_TRUE(waitForPrompt(tmux));
    tmux.type("printf '\\033]2;the shell\\033\\\\'; clear");
    tmux.keys({"Enter"});
    ASSERT_TRUE(waitForPrompt(tmux));
    const auto titled = [&](const std::string& title) {
        return tmux.waitUntil([&] { return tmux.format("#{pane_title}") == title; },
                              "the title " + title);
    };
    ASSERT_TRUE(titled("the shell"));
    tmux.type(morakCommand());
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    EXPECT_TRUE(titled("MORAK"));
    tmux.type("G");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    EXPECT_TRUE(titled("MORAK - GAMES"));
    tmux.keys({"Tab", "Enter"});
    ASSERT_TRUE(tmux.waitForText("File to be added to MORAK:"));
    EXPECT_TRUE(titled("MORAK - GAMES - Add new"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    EXPECT_TRUE(titled("MORAK - GAMES"));
    tmux.keys({"C-z"});
    ASSERT_TRUE(waitForPrompt(tmux));
    EXPECT_TRUE(titled("the shell"));
    tmux.type("fg");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    EXPECT_TRUE(titled("MORAK - GAMES"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    tmux.keys({"Escape"});
    ASSERT_TRUE(waitForPrompt(tmux));
    EXPECT_TRUE(titled("the shell"));
}

// Started as a pane's own program there is no shell to come back to: Ctrl+Z does nothing.
TEST_F(MorakFlow, CtrlZWithoutJobControlDoesNothing) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText(mainWindowMark));
    tmux.keys({"C-z"});
    ASSERT_TRUE(tmux.waitForInputRead());
    EXPECT_FALSE(tmux.ended());
    EXPECT_EQ(tmux.format("#{alternate_on}"), "1");
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

}  // namespace
}  // namespace e2e
