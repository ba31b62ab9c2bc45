#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/MorakFlow.h"
#include "tests/e2e/Run.h"

namespace e2e {
namespace {

// Started where no screen can be drawn, the program says why in one line and ends with 1.
TEST_F(MorakFlow, WithoutATerminalTheProgramSaysWhyAndEnds) {
    const std::string homeVariable = "HOME=" + home().string();
    const RunResult noType = runProgram({morakCommand()}, {pathVariable(), homeVariable});
    EXPECT_EQ(noType.status, 1);
    EXPECT_EQ(noType.output, "morak: TERM is not set\n");
    const RunResult noInput =
        runProgram({morakCommand()}, {pathVariable(), homeVariable, "TERM=xterm"});
    EXPECT_EQ(noInput.status, 1);
    EXPECT_EQ(noInput.output, "morak: standard input is not a terminal\n");
}

TEST_F(MorakFlow, ATerminalThatCannotShowTheScreenIsRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"dumb", "morak: the terminal type 'dumb' cannot show the screen"},
        {"no-such-terminal", "morak: the terminal type 'no-such-terminal' is not known"},
    };
    for (const auto& [type, line] : cases) {
        TmuxSession& tmux = startCommand({"env", std::string("TERM=") + type, morakCommand()});
        ASSERT_TRUE(tmux.waitForEnd());
        EXPECT_EQ(tmux.exitStatus(), 1) << type;
        EXPECT_EQ(tmux.row(1), line);
        EXPECT_EQ(tmux.row(2), "");
    }
}

// In the C locale the terminal gets ASCII only: the About screen's shade through the terminal's
// line-drawing set (tmux keeps it as the set's letter 'a'), accented letters as plain ones.
TEST_F(MorakFlow, ALocaleThatIsNotUtf8GetsAsciiAndLineDrawing) {
    std::ofstream(driveC() / "MORAK" / "SKUPINY.CIT", std::ios::binary | std::ios::app)
        << "CAF\x90 au lait\r\n";
    setEnvironment("LANG", "C");
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    EXPECT_TRUE(tmux.waitForText("CAFE au lait"));
    tmux.keys({"BTab", "Enter"});
    ASSERT_TRUE(tmux.waitForText(" Press any key "));
    EXPECT_EQ(tmux.row(1), std::string(80, 'a'));
    tmux.type("x");
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_TRUE(tmux.row(2).starts_with("MORAK -  ")) << tmux.dump();
}

}  // namespace
}  // namespace e2e
