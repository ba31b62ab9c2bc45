#pragma once

#include <string>
#include <string_view>

namespace ui::term {

// How a terminal is given a title: the bytes before the text and after it; none where the
// terminal has no title this program knows of.
struct TitleSequence {
    std::string start;
    std::string end;
    [[nodiscard]] bool usable() const { return !start.empty(); }
};

// What terminfo and the terminal's name say of its title. To the status line (tsl, ended by
// fsl), where the entry has one that takes no column (tmux, rxvt); else the xterm title (OSC 2,
// ended by BEL) where the entry has the extended TS or the XT flag, or the terminal's name is
// one of the xterm family, as other full-screen programs decide it (xterm, rxvt, screen, tmux,
// konsole, ...). Nothing else: a terminal that knows no title would show the text.
struct TitleCapabilities {
    std::string_view tsl, fsl, ts;
    bool hasStatusLine = false;  // hs
    bool xtermTitle = false;     // XT
    std::string_view term;       // TERM
};
[[nodiscard]] TitleSequence titleSequence(const TitleCapabilities& caps);

// The text a title can carry: valid UTF-8 without control characters (C0, DEL, C1), any of which
// could end the sequence early and start another; at most maxTitleBytes, no character cut.
inline constexpr std::size_t maxTitleBytes = 160;
[[nodiscard]] std::string titleText(std::string_view utf8);

// The title stack of XTWINOPS: the terminal keeps its title (the window's and the icon's) before
// the first one is set, and gets it back at the end. A terminal without the stack passes both by.
inline constexpr std::string_view pushTitle = "\x1b[22;0t";
inline constexpr std::string_view popTitle = "\x1b[23;0t";

}  // namespace ui::term
