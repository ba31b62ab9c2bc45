/*
 * Tests two functions that answer with the text of a refusal, or with nullopt when nothing stands
 * in the way. One judges the terminal type and whether input is a terminal, the other the outcome
 * of looking that type up. Both get these facts as arguments, so no real terminal is needed.
 */
#include "ui/terminal/TerminalCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ui::term {
namespace {

TEST(TerminalCheck, TheEnvironmentNeedsATypeAndATerminalOnInput) {
    EXPECT_EQ(environmentRefusal(nullptr, true), "TERM is not set");
    EXPECT_EQ(environmentRefusal("", true), "TERM is not set");
    // With both faults at once the missing type is the one reported.
    EXPECT_EQ(environmentRefusal(nullptr, false), "TERM is not set");
    EXPECT_EQ(environmentRefusal("xterm", false), "standard input is not a terminal");
    EXPECT_EQ(environmentRefusal("xterm", true), std::nullopt);
}

TEST(TerminalCheck, TheDescriptionMustMoveTheCursorToAnyCell) {
    EXPECT_EQ(descriptionRefusal("xterm", Description::found, true), std::nullopt);
    EXPECT_EQ(descriptionRefusal("dumb", Description::found, false),
              "the terminal type 'dumb' cannot show the screen");
    // Hardcopy is refused even though the last argument is true.
    EXPECT_EQ(descriptionRefusal("tty33", Description::hardcopy, true),
              "the terminal type 'tty33' cannot show the screen");
    EXPECT_EQ(descriptionRefusal("xyzzy", Description::unknown, false),
              "the terminal type 'xyzzy' is not known");
    EXPECT_EQ(descriptionRefusal("xterm", Description::noDatabase, false),
              "no terminal descriptions (terminfo) can be found for 'xterm'");
}

}  // namespace
}  // namespace ui::term
