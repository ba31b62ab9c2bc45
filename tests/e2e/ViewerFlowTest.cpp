/*
 * Drives the program through its viewer in a real terminal, once for a catalogue entry and once
 * for the help text. A step sends keys, waits for a text that belongs to the next window, and only
 * then takes a styled copy of the screen to compare text and colours by row and column. The
 * entry's flow also compares the rows with the sample file and checks which files exist on drive C
 * while the viewer is open and after it closes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/MorakFlow.h"

namespace e2e {
namespace {

// The lines of one of the installation's own sample files, the demo's entries.
std::vector<std::string> sampleLines(const char* name) {
    const std::filesystem::path samples =
        std::filesystem::path(MORAK_SETUP_SCRIPT).parent_path().parent_path() / "install" /
        "samples";
    std::ifstream in(samples / name, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // getline removes only the line feed; the carriage return of a DOS line end must go too,
        // or the line would not equal a screen row.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string trimmed(std::string text) {
    // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Open GAMES, view its second entry beneath its header, page through it, and come back to the
// files window on the same line.
TEST_F(MorakFlow, ViewAnEntryPageThroughItAndGoBack) {
    const std::vector<std::string> guess = sampleLines("GUESS.C");
    // A file that cannot be opened gives no lines; stopping here keeps guess[22] below within
    // range.
    ASSERT_EQ(guess.size(), 23u);
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.type("G");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    tmux.keys({"Down", "Enter"});
    ASSERT_TRUE(tmux.waitForText("Charakter"));
    ASSERT_TRUE(tmux.waitForText("Top line: 1"));
    StyledScreen view = tmux.styled();
    EXPECT_EQ(view.text(2, 3, 17), "Charakter      : ");
    // Widths count columns, not bytes: the label fills 17 columns from 3, so the value starts at
    // 20, and its 30 columns end before 50.
    EXPECT_EQ(view.text(2, 20, 30), "Guess the number              ");
    EXPECT_EQ(view.text(2, 50, 19), "Název: GUESS.C     ");
    EXPECT_EQ(view.text(4, 3, 27), "Datum vytvoření: 1997-04-03");
    EXPECT_EQ(view.bg(2), std::string(80, '3'));
    EXPECT_EQ(view.fg(2, 20, 30), std::string(30, '4'));
    EXPECT_EQ(trimmed(view.text(6)), guess[0]);
    EXPECT_EQ(view.text(25, 1, 17), " Lines: 19 / 23  ");
    EXPECT_EQ(view.bg(25), std::string(80, '2'));
    EXPECT_TRUE(std::filesystem::exists(driveC() / "MORAK" / "GUESS.C"));

    tmux.keys({"PageDown"});
    ASSERT_TRUE(tmux.waitForText("Top line: 20"));
    view = tmux.styled();
    EXPECT_EQ(trimmed(view.text(6)), guess[19]);
    EXPECT_EQ(trimmed(view.text(9)), guess[22]);
    EXPECT_EQ(trimmed(view.text(10)), "");
    // The count is top line plus 18 and is not cut at the file's length: 20 + 18 = 38.
    EXPECT_EQ(view.text(25, 1, 17), " Lines: 38 / 23  ");

    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    const StyledScreen files = tmux.styled();
    EXPECT_EQ(files.text(3, 1, 16), "Guess the number");
    EXPECT_EQ(files.bg(3, 1, 76), std::string(76, '0'));  // still the selected line
    EXPECT_EQ(files.bg(2, 1, 76), std::string(76, '7'));
    EXPECT_FALSE(std::filesystem::exists(driveC() / "MORAK" / "GUESS.C"));
    EXPECT_FALSE(std::filesystem::exists(driveC() / "MORAK" / "list.lst"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Quit"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

// Help shows HELP.TXT in the viewer; Esc brings the main window back, read afresh.
TEST_F(MorakFlow, HelpAndBack) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    // The two Downs take the selection off the first group, so the check at the end can tell that
    // it was set back.
    tmux.keys({"Down", "Down", "Tab", "Enter"});
    ASSERT_TRUE(tmux.waitForText("<Arrow Keys>"));
    StyledScreen help = tmux.styled();
    EXPECT_EQ(help.text(1, 36, 8), "HELP.TXT");
    EXPECT_EQ(help.bg(1), std::string(80, '4'));
    EXPECT_EQ(help.text(2, 1, 5), "MORAK");
    EXPECT_EQ(help.text(24, 1, 11), " Lines: 22 ");
    EXPECT_EQ(help.text(24, 65, 11), "Top line: 1");
    EXPECT_EQ(help.text(25),
              " <Page Down>   <Page Up>   <Arrow Keys>   <Home>   <End>     *     "
              "<Esc> RETURN ");
    // Help shows 22 lines on rows 2 to 23, so a page moves the top line from 1 to 23.
    tmux.keys({"PageDown"});
    ASSERT_TRUE(tmux.waitForText("Top line: 23"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Quit"));
    const StyledScreen main = tmux.styled();
    EXPECT_EQ(main.text(4, 22, 4), "ANSI");
    EXPECT_EQ(main.bg(4, 22, 36), std::string(36, '0'));  // the first group selected again
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

}  // namespace
}  // namespace e2e
