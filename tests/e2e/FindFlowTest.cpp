#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/MorakFlow.h"

namespace e2e {
namespace {

using FindFlow = MorakFlow;

// From the main window, where ANSI is the current group, F3 finds a line in the text of a
// file filed under GAMES; Enter opens GAMES at that entry, Esc comes back to the hits and Esc
// again to the main window, with GAMES now the current group.
TEST_F(FindFlow, F3ToAHitInAnotherGroupAndBack) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"F3"});
    ASSERT_TRUE(tmux.waitForText("Search file contents"));
    tmux.type("discs");
    tmux.keys({"M-c", "Enter"});
    ASSERT_TRUE(tmux.waitForText("1 hit in 1 group."));
    EXPECT_EQ(tmux.row(3),
              "│GAMES             Towers of Hanoi                 HANOI.PAS     { The towers o│");
    EXPECT_TRUE(
        tmux.row(22).starts_with("│Line 2: { The towers of Hanoi: every move for n discs. }"))
        << tmux.dump();

    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("      Description                  Author"));
    ASSERT_TRUE(tmux.waitForText("GUESS.C"));
    StyledScreen files = tmux.styled();
    EXPECT_TRUE(files.text(2).starts_with("Towers of Hanoi")) << tmux.dump();
    EXPECT_EQ(files.bg(2, 1, 76), std::string(76, '0'));  // selected
    EXPECT_EQ(files.bg(3, 1, 76), std::string(76, '7'));

    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("1 hit in 1 group."));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    const StyledScreen main = tmux.styled();
    const int games = [&] {
        for (int row = 4; row <= 22; ++row) {
            if (main.text(row, 22, 5) == "GAMES") {
                return row;
            }
        }
        return 0;
    }();
    ASSERT_GT(games, 0) << tmux.dump();
    EXPECT_EQ(main.bg(games, 22, 36), std::string(36, '0')) << "GAMES is the current group";
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

}  // namespace
}  // namespace e2e
