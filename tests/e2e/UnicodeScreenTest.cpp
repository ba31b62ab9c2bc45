#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/TmuxSession.h"

namespace e2e {
namespace {

TEST(UnicodeScreen, AWideCharacterAndACombiningMarkKeepTheColumnsAfterThem) {
    if (!TmuxSession::available()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    TmuxOptions options;
    options.command = {SCREEN_PROBE};
    TmuxSession tmux(options);
    ASSERT_TRUE(tmux.waitForText("|"));
    // 中 takes columns 2 and 3, é is e and its mark in column 5: the bar stands in column 20.
    EXPECT_EQ(tmux.row(1), "a\u4E2Db e\u0301x" + std::string(12, ' ') + "|") << tmux.dump();
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

}  // namespace
}  // namespace e2e
