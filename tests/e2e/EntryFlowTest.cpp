/*
 * Drives the files window of the GAMES group through tmux, once to edit an entry's header and once
 * to remove an entry, and compares the screen with the files on disk. Both tests start from the
 * two sample records, send keys, and wait for a change on the screen before they read what the
 * program wrote. The expected record file is built from padded fields, so a shift of one byte
 * fails the comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/MorakFlow.h"
#include "tests/e2e/Run.h"

namespace e2e {
namespace {

std::string readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pads with blanks, and cuts a longer text, so that a record keeps its length.
std::string field(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A sample header as the demo installation files it.
std::string sample(const std::string& description, const std::string& file, const std::string& date,
                   const std::string& language) {
    // The widths 30 + 25 + 12 + 10 + 10 + 20 make a record of 107 bytes with no line end.
    return field(description, 30) + field("Morak Software Works", 25) + field(file, 12) +
           field(date, 10) + field(language, 10) + field("MORAK samples", 20);
}

using EntryFlow = MorakFlow;

TEST_F(EntryFlow, EditTheHeaderOfASampleEntry) {
    TmuxSession& tmux = openGames();
    tmux.keys({"Tab", "Tab", "Tab", "Enter"});  // Edit Header, the fourth in the tab order
    ASSERT_TRUE(tmux.waitForText("Description    .......... Towers of Hanoi"));
    const StyledScreen header = tmux.styled();
    EXPECT_EQ(header.text(8, 10, 38), "Filename   .............. HANOI.PAS   ");
    EXPECT_EQ(header.bg(8, 10, 26), std::string(26, '3'));
    EXPECT_EQ(header.bg(8, 36, 12), std::string(12, '7'));
    EXPECT_EQ(header.text(1, 1, 3), "░░░");
    tmux.keys({"C-F3"});
    tmux.type("Hanoi towers");
    // Insert has to come before the typing: overtyping would turn "Hanoi towers" into "The i
    // towers".
    tmux.keys({"Insert", "Home"});
    tmux.type("The ");
    tmux.keys({"M-o", "M-o", "M-o", "C-F3"});  // Alt+O moves down as Ctrl+X does: to the date
    tmux.type("1997-04-22");
    tmux.keys({"C-F10"});
    ASSERT_TRUE(tmux.waitForText("The Hanoi towers"));
    EXPECT_TRUE(tmux.waitForText("Guess the number"));
    EXPECT_EQ(tmux.row(2).substr(0, 16), "The Hanoi towers");
    EXPECT_EQ(readHostFile(games("DAT")),
              sample("The Hanoi towers", "HANOI.PAS", "1997-04-22", "Pascal") +
                  sample("Guess the number", "GUESS.C", "1997-04-03", "C"));
    EXPECT_EQ(readHostFile(games("IDX")), " 2 \r\n");
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Quit"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

TEST_F(EntryFlow, RemoveAnEntry) {
    TmuxSession& tmux = openGames();
    EXPECT_EQ(membersOfGames(), "HANOI.PAS\nGUESS.C\n");
    tmux.keys({"Down", "Tab", "Tab", "Enter"});  // GUESS.C, then Remove
    ASSERT_TRUE(tmux.waitForText("Remove file GUESS.C?"));
    tmux.type("n");
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.dump().find("Remove file") == std::string::npos; },
                               "the question gone"));
    EXPECT_TRUE(tmux.waitForText("GUESS.C"));
    const std::string before = readHostFile(games("DAT"));
    // Two records of 107 bytes each, still there after the refusal.
    EXPECT_EQ(before.size(), 214u);
    tmux.keys({"Down", "Tab", "Tab", "Enter"});
    ASSERT_TRUE(tmux.waitForText("Remove file GUESS.C?"));
    tmux.type("y");
    // The question names GUESS.C too, so this waits for both the question and the list row to go.
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.dump().find("GUESS.C") == std::string::npos; },
                               "GUESS.C gone from the list"));
    ASSERT_TRUE(tmux.waitForText("Towers of Hanoi"));  // the files window back, read anew
    EXPECT_EQ(tmux.row(2).substr(0, 15), "Towers of Hanoi");
    // Removal overwrites the record in place and keeps only its file name, so DAT stays 214 bytes
    // long and IDX still says 2.
    const std::string marker = field("@@@@@@", 30) + field("@@@@@@", 25) + field("GUESS.C", 12) +
                               field("@@@@@@", 10) + field("@@@@@@", 10) + field("@@@@@@", 20);
    EXPECT_EQ(readHostFile(games("DAT")), before.substr(0, 107) + marker);
    EXPECT_EQ(readHostFile(games("IDX")), " 2 \r\n");
    EXPECT_EQ(membersOfGames(), "HANOI.PAS\n");
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Quit"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

}  // namespace
}  // namespace e2e
