/*
 * Runs small standard programs in real tmux sessions to check TmuxSession itself, from the
 * environment and exit status to keys, colours and the message of a failed wait. A test fills
 * TmuxOptions, constructs the session, waits, and then reads the screen; the wait comes first
 * because the program runs on its own beside the test.
 */
#include "tests/e2e/TmuxSession.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

class TmuxSessionTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so no session is constructed without tmux.
    void SetUp() override {
        if (!TmuxSession::available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

TEST_F(TmuxSessionTest, RunsTheProgramInItsEnvironmentAndReadsItsEnd) {
    TmuxOptions options;
    options.command = {"sh", "-c", "printf '%s %s\\n' \"$GREETING\" \"$TERM\"; pwd; exit 3"};
    options.environment = {{"GREETING", "hello"}};
    options.workingDirectory = "/";
    TmuxSession tmux(options);
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 3);
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.row(2) == "/"; }, "the directory on row 2"));
    EXPECT_EQ(tmux.row(1), "hello tmux-256color");
    EXPECT_EQ(tmux.row(2), "/");
    EXPECT_EQ(tmux.text().size(), 25u);
    EXPECT_EQ(tmux.row(25), "");
}

// A program that writes much and ends at once: by its end, all it wrote is on the screen.
TEST_F(TmuxSessionTest, EverythingWrittenIsShownOnceTheProgramHasEnded) {
    TmuxOptions options;
    options.command = {"seq", "5000"};
    TmuxSession tmux(options);
    ASSERT_TRUE(tmux.waitForEnd());
    // The last newline leaves the cursor on the empty row 25, so 5000 stands on row 24.
    EXPECT_EQ(tmux.row(23), "4999");
    EXPECT_EQ(tmux.row(24), "5000");
}

TEST_F(TmuxSessionTest, TypedTextAndNamedKeysReachTheProgram) {
    TmuxOptions options;
    options.command = {"cat", "-v"};
    TmuxSession tmux(options);
    EXPECT_FALSE(tmux.ended());
    EXPECT_EQ(tmux.exitStatus(), std::nullopt);
    // The leading dash, $(b) and the quotes would come out changed if an option parser or a shell
    // took them.
    tmux.type("-a$(b) 'c'");
    tmux.keys({"Escape", "Enter"});
    ASSERT_TRUE(tmux.waitForText("-a$(b) 'c'^["));
    // Enter has already ended the line, so C-d on an empty line is end of input and cat exits with
    // 0.
    tmux.keys({"C-d"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

TEST_F(TmuxSessionTest, ColoursAreReadAsDosColours) {
    TmuxOptions options;
    options.command = {"printf", "\\033[33;44mab\\033[0mc\\n"};
    TmuxSession tmux(options);
    ASSERT_TRUE(tmux.waitForEnd());
    ASSERT_TRUE(tmux.waitForText("abc"));
    const StyledScreen screen = tmux.styled();
    EXPECT_EQ(screen.text(1, 1, 3), "abc");
    // Digits are DOS colours: ab is brown (6) on blue (1), and c after the reset is light grey (7)
    // on black (0).
    EXPECT_EQ(screen.fg(1, 1, 3), "667");
    EXPECT_EQ(screen.bg(1, 1, 3), "110");
}

TEST_F(TmuxSessionTest, AWaitThatFailsShowsTheScreen) {
    TmuxOptions options;
    options.command = {"printf", "shown\\n"};
    TmuxSession tmux(options);
    ASSERT_TRUE(tmux.waitForEnd());
    ASSERT_TRUE(tmux.waitForText("shown"));
    const ::testing::AssertionResult missing =
        tmux.waitForText("absent", std::chrono::milliseconds(60));
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find(" 1|shown"), std::string::npos)
        << missing.message();
}

}  // namespace
}  // namespace e2e
