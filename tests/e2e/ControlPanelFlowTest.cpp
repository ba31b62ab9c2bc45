#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/MorakFlow.h"

namespace e2e {
namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Setup, then COLOR and Change color: the control panel over the desktop.
::testing::AssertionResult openPanel(TmuxSession& tmux) {
    if (auto shown = tmux.waitForText("<KeyPress>"); !shown) {
        return shown;
    }
    tmux.keys({"Tab", "Tab", "Enter"});
    if (auto shown = tmux.waitForText("CLOSE"); !shown) {
        return shown;
    }
    tmux.keys({"M-c"});
    if (auto shown = tmux.waitForText("Change color"); !shown) {
        return shown;
    }
    tmux.type("c");
    return tmux.waitForText("Screen Element:");
}

// The title of the panel, " Control Panel " on its top edge (row 5, columns 33 to 47).
bool titleIn(TmuxSession& tmux, char fg) {
    const StyledScreen screen = tmux.styled();
    return screen.text(5, 33, 15) == " Control Panel " &&
           screen.fg(5, 33, 15) == std::string(15, fg);
}

// A colour and the wallpaper changed in the panel and saved with OK are the look of the next
// start.
TEST_F(MorakFlow, AColourAndAWallpaperSavedInTheControlPanelStay) {
    const std::filesystem::path colorIni = driveC() / "MORAK" / "color.ini";
    {
        TmuxSession& tmux = startMorak();
        ASSERT_TRUE(openPanel(tmux));
        EXPECT_TRUE(titleIn(tmux, 'f')) << tmux.dump();
        EXPECT_TRUE(tmux.row(1).starts_with("░░░░")) << tmux.dump();  // the default shade
        // Title Bar, the last element; its foreground one cell to the left: 15 becomes 14.
        tmux.keys({"M-e", "End", "Tab", "Left"});
        ASSERT_TRUE(tmux.waitUntil([&] { return titleIn(tmux, 'e'); }, "a yellow title"))
            << tmux.dump();
        EXPECT_TRUE(tmux.waitForText("* ForeColor"));
        // The wallpaper list opened, Bricks found by its letter and chosen.
        tmux.keys({"M-w", "F4"});
        ASSERT_TRUE(tmux.waitForText("Shading 2"));
        tmux.type("b");
        tmux.keys({"Enter"});
        ASSERT_TRUE(tmux.waitUntil([&] { return tmux.row(1).starts_with("──┴───┬"); },
                                   "the bricks around the panel"));
        EXPECT_TRUE(tmux.waitForText("Bricks"));
        tmux.keys({"Enter"});  // OK, the default button
        ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
        const std::string saved = readAll(colorIni);
        EXPECT_NE(saved.find(" 0 \r\n 8 \r\n"), std::string::npos) << saved;  // lines 8 and 9
        EXPECT_TRUE(saved.ends_with(" 1 \r\n 14 \r\n 6 \r\n")) << saved;      // 16 to 19
        tmux.keys({"Escape"});
        ASSERT_TRUE(tmux.waitForEnd());
    }
    TmuxSession& tmux = startMorak();
    ASSERT_TRUE(openPanel(tmux));
    EXPECT_TRUE(tmux.row(1).starts_with("──┴───┬")) << tmux.dump();
    EXPECT_TRUE(titleIn(tmux, 'e')) << tmux.dump();
    EXPECT_TRUE(tmux.waitForText("Bricks"));
    tmux.keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});  // Cancel
    ASSERT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitForEnd());
    EXPECT_EQ(tmux.exitStatus(), 0);
}

}  // namespace
}  // namespace e2e
