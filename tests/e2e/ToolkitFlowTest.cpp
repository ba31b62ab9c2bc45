#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/MorakFlow.h"

namespace e2e {
namespace {

// In the files window Tab walks the buttons; focused, each keeps every letter of its caption:
// Edit Header, which fills its face, shows the focus in reversed colours (the face's brown on
// the black of the buttons' text).
TEST_F(MorakFlow, FocusedButtonsKeepTheirCaptionsWhole) {
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.type("G");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename"));
    tmux.keys({"Tab"});
    ASSERT_TRUE(tmux.waitForText("►Add new◄"));
    tmux.keys({"Tab", "Tab"});  // Remove, then Edit Header
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.row(23).find("►") == std::string::npos; },
                               "no marks left on the row"));
    const StyledScreen screen = tmux.styled();
    EXPECT_EQ(screen.text(23, 37, 11), "Edit Header");
    EXPECT_EQ(screen.fg(23, 37, 11), std::string(11, '6'));
    EXPECT_EQ(screen.bg(23, 37, 11), std::string(11, '0'));
    tmux.keys({"Tab"});
    ASSERT_TRUE(tmux.waitForText("►Back◄"));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Quit"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
}

// The warning box is a window like the others: its button stands on a shadow and carries the
// focus marks, and the screen beneath is the exit screen once it is answered.
TEST_F(MorakFlow, TheWarningBoxHasTheLookOfAWindow) {
    std::filesystem::remove(driveC() / "PKZIP.EXE");
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(tmux.waitForText("►OK◄"));
    const std::string dump = tmux.dump();
    EXPECT_NE(dump.find(" MORAK Warning "), std::string::npos) << dump;
    EXPECT_NE(dump.find("▀▀▀▀▀▀▀▀▀"), std::string::npos) << dump;  // the button's shadow
    tmux.type("o");
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_TRUE(tmux.row(2).starts_with("MORAK -  ")) << tmux.dump();
}

}  // namespace
}  // namespace e2e
