#include "shell/TerminalTitle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/ProgramFixture.h"
#include "ui/input/Key.h"

namespace shell::testing {
namespace {

using ui::Key;

TEST(WindowTitle, NamesTheProgramTheGroupAndTheWindow) {
    struct Case {
        const char* window;
        const char* caption;
        std::string group;
        std::optional<std::string> title;
    };
    const Case cases[] = {
        {"frmSkupiny", "Skupiny", "GAMES", "MORAK"},
        {"frmSoubory", "", "GAMES", "MORAK - GAMES"},
        {"FrmLokalita", "Add new", "GAMES", "MORAK - GAMES - Add new"},
        {"FrmAdresar", "Extract", " MATHS ALGORITHMS ", "MORAK - MATHS ALGORITHMS - Extract"},
        {"FrmNastaveni", "Setup", "GAMES", "MORAK - Setup"},
        {"frmHledat", "Find", "GAMES", "MORAK - Find"},
        // the group table is anyone's file: its control bytes never reach the terminal, and a
        // byte that would be a C1 control in Latin-1 is a letter of code page 852
        {"frmSoubory", "", "\x1b]2;owned\x07GAMES\x9b", "MORAK - ]2;ownedGAMES\u0164"},
        {"frmSoubory", "", "\xfc\xa1zen\xa1", "MORAK - \u0158\u00edzen\u00ed"},
        {"frmSoubory", "", "", "MORAK"},
        {"frmSoubory", "", std::string(100, 'A'), "MORAK - " + std::string(80, 'A')},
        {"MsgBox", "ERROR", "GAMES", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowTitle(c.window, c.caption, c.group), c.title) << c.window << " " << c.group;
    }
}

class TerminalTitleTest : public ProgramTest {};

// The title follows the window in front; a message box leaves it as it is.
TEST_F(TerminalTitleTest, FollowsTheWindowInFront) {
    start();
    run();
    EXPECT_EQ(term.title(), "MORAK");
    std::string inBox;
    term.type("G").key(Key::enter);
    term.then([&] { EXPECT_EQ(term.title(), "MORAK - GAMES"); });
    term.keys({Key::tab, Key::enter});
    term.then([&] { EXPECT_EQ(term.title(), "MORAK - GAMES - Add new"); });
    term.keys({Key::tab, Key::tab, Key::enter});  // OK without a file
    term.then([&] {
        EXPECT_NE(term.dump().find("File not highlighted"), std::string::npos) << term.dump();
        inBox = term.title();
    });
    term.keys({Key::enter, Key::esc});
    term.then([&] { EXPECT_EQ(term.title(), "MORAK - GAMES"); });
    term.key(Key::esc);
    run();
    EXPECT_EQ(inBox, "MORAK - GAMES - Add new");
    EXPECT_EQ(term.title(), "MORAK");
}

}  // namespace
}  // namespace shell::testing
