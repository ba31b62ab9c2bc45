#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/input/Key.h"

namespace ui {

// Where a list stands: how many lines it has and a page shows, the selected line and the first
// line on the page, and where the keys move the selection. Every list shares it: list boxes,
// the drive, directory and file lists, a drop-down list's lines.
struct ListPage {
    int count = 0;   // lines in the list
    int rows = 1;    // lines on a page
    int index = -1;  // the selected line; -1 for none
    int top = 0;     // the first line on the page

    // The top that shows the last page.
    [[nodiscard]] int lastTop() const { return std::max(0, count - rows); }
    // The line on a row of the page, or -1 below the last line.
    [[nodiscard]] int lineAt(int row) const;
    // Whether the key is one that moves the selection.
    [[nodiscard]] static bool isMove(Key key) {
        return key == Key::down || key == Key::up || key == Key::pgDn || key == Key::pgUp ||
               key == Key::home || key == Key::end;
    }
    // The line a moving key selects (Up, Down, PgUp, PgDn, Home, End), within the list; nothing
    // for any other key, or when the list is empty.
    [[nodiscard]] std::optional<int> lineForMove(Key key) const;
    // The first line after the selected one, round the end, for which matches holds; nothing
    // when no line does. The letter search of every list.
    template <typename Matches>
    [[nodiscard]] std::optional<int> nextMatching(Matches matches) const {
        for (int step = 1; step <= count; ++step) {
            int i = (index + step + count) % count;
            if (matches(i)) {
                return i;
            }
        }
        return std::nullopt;
    }

    // What a mouse action on a cell of the page (relative to the list, width columns wide)
    // asks of the list. The wheel and the scroll bar move the page here; a press and a double
    // click name their line.
    struct Pointed {
        enum class Kind { nothing, press, doubleClick };
        Kind kind = Kind::nothing;
        int line = -1;
    };
    [[nodiscard]] Pointed mouse(const MouseEvent& ev, int row, int col, int width);

    // Moves the page so that the selected line shows.
    void scrollToIndex();
    // Moves the page by some lines, within the list (the wheel, the scroll bar's arrows).
    void scrollBy(int lines) { top = std::clamp(top + lines, 0, lastTop()); }
};

// Whether a line begins with a letter as the letter search sees it: by the collation, so that
// e finds É.
[[nodiscard]] bool beginsWithLetter(std::string_view line, std::uint8_t letter);

}  // namespace ui
