/*
 * Checks the two halves of setting a window title: the sequences that go around it, chosen from
 * what is known of the terminal, and the cleaning of the text that goes between them. A terminal
 * with no known way to take a title gets an empty start, which makes the sequence unusable.
 */
#include "ui/terminal/TerminalTitle.h"

#include <gtest/gtest.h>

#include <string>

namespace ui::term {
namespace {

TEST(TitleSequence, FromTerminfoOrTheTerminalsFamily) {
    struct Case {
        const char* what;
        TitleCapabilities caps;
        std::string start, end;
    };
    // A status line pair is taken as it stands unless its start needs a parameter, as the one with
    // %p1 does. TS alone brings no end of its own, so BEL closes it. After that the XT flag or a
    // known name is enough, and other terminals get nothing.
    const Case cases[] = {
        {"tmux: to the status line",
         {"\x1b]0;", "\x07", "\x1b]0;", true, false, "tmux-256color"},
         "\x1b]0;",
         "\x07"},
        {"rxvt: to the status line",
         {"\x1b]2;", "\x07", "", true, false, "rxvt-unicode"},
         "\x1b]2;",
         "\x07"},
        {"a status line that takes a column",
         {"\x1b[%p1%dH", "\x1b[u", "", true, false, "vt"},
         "",
         ""},
        {"the extended TS", {"", "", "\x1b]0;", false, false, "odd"}, "\x1b]0;", "\x07"},
        {"xterm: the XT flag", {"", "", "", false, true, "xterm-256color"}, "\x1b]2;", "\x07"},
        {"screen: by its name", {"", "", "", false, false, "screen-256color"}, "\x1b]2;", "\x07"},
        {"the Linux console", {"", "", "", false, false, "linux"}, "", ""},
        {"vt100", {"", "", "", false, false, "vt100"}, "", ""},
        {"no TERM", {"", "", "", false, false, ""}, "", ""},
    };
    for (const Case& c : cases) {
        const TitleSequence sequence = titleSequence(c.caps);
        EXPECT_EQ(sequence.start, c.start) << c.what;
        EXPECT_EQ(sequence.end, c.end) << c.what;
        EXPECT_EQ(sequence.usable(), !c.start.empty()) << c.what;
    }
}

// Nothing in a title can end its sequence or start another.
TEST(TitleText, LeavesOutControlCharactersAndInvalidBytes) {
    struct Case {
        std::string text, title;
    };
    // Just the control characters go: the harmless rest of a sequence, such as "]2;", stays as
    // text. The bytes C2 9B are one control character in UTF-8 and go together, while C2 A0 is
    // printable and stays.
    const Case cases[] = {
        {"MORAK - GAMES", "MORAK - GAMES"},
        {"MORAK - \u0158\u00edzen\u00ed", "MORAK - \u0158\u00edzen\u00ed"},
        {"a\x1b]2;b\x07"
         "c\x1b\\d",
         "a]2;bc\\d"},
        {"tab\there\r\n", "tabhere"},
        {"del\x7f, csi \xc2\x9b, nbsp \xc2\xa0", "del, csi , nbsp \xc2\xa0"},
        {"cut \xc5", "cut "},
        {"bad \xff\xfe bytes", "bad  bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titleText(c.text), c.title) << c.text;
    }
    const std::string wide(100, 'x');
    EXPECT_EQ(titleText(wide + wide), std::string(maxTitleBytes, 'x'));
    // The cut falls between characters, so the title ends at 159 bytes and not with half a letter
    // at 160.
    const std::string letters = std::string(159, 'x') + "\u0158";  // two bytes: one too many
    EXPECT_EQ(titleText(letters), std::string(159, 'x'));
}

}  // namespace
}  // namespace ui::term
