/*
 * Turns text with escape sequences, as tmux captures it, into a grid of cells and gives back
 * characters or colours as strings. The constructor walks each line once: an ESC goes to
 * escapeSequence, which changes the running Pen when the sequence is SGR, and other bytes become
 * cells stamped with that Pen. Colour numbers pass through dosColour on their way into the Pen, so
 * the cells hold DOS numbers or -1. The readers text, fg and bg share collect and differ in what
 * they append for a cell.
 */
#include "tests/e2e/StyledScreen.h"

#include <array>
#include <cstdlib>

namespace e2e {

namespace {

// The defaults match StyledCell's, so text after a reset looks like an untouched cell.
struct Pen {
    int fg = 7;
    int bg = 0;
    bool bold = false;
};

// An empty parameter counts as 0, so the bare "\x1b[m" gives {0}, a reset, and "1;;31" gives {1,
// 0, 31}.
std::vector<int> sgrNumbers(std::string_view params) {
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = params.find_first_of(";:", start);
        const std::string_view part = params.substr(start, end - start);
        numbers.push_back(part.empty() ? 0 : std::atoi(std::string(part).c_str()));
        if (end == std::string_view::npos) {
            return numbers;
        }
        start = end + 1;
    }
}

// 38 and 48: 5;n names a palette colour, 2;r;g;b a colour outside the palette.
int extendedColour(const std::vector<int>& numbers, std::size_t& i) {
    if (i + 2 < numbers.size() && numbers[i + 1] == 5) {
        i += 2;
        return dosColour(numbers[i]);
    }
    if (i + 1 < numbers.size() && numbers[i + 1] == 2) {
        // Step onto b, the last of r;g;b; the caller's ++i then moves past it. Otherwise
        // 48;2;1;2;3 would turn bold on through its red value 1.
        i += 4;
    }
    return -1;
}

void applySgr(std::string_view params, Pen& pen) {
    const std::vector<int> numbers = sgrNumbers(params);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (n == 0) {
            pen = Pen{};
        } else if (n == 1) {
            pen.bold = true;
        } else if (n == 22) {
            pen.bold = false;
        } else if (n >= 30 && n <= 37) {
            pen.fg = dosColour(n - 30);
        } else if (n >= 90 && n <= 97) {
            pen.fg = dosColour(n - 90 + 8);
        } else if (n >= 40 && n <= 47) {
            pen.bg = dosColour(n - 40);
        } else if (n >= 100 && n <= 107) {
            pen.bg = dosColour(n - 100 + 8);
        } else if (n == 39) {
            pen.fg = 7;
        } else if (n == 49) {
            pen.bg = 0;
        } else if (n == 38) {
            pen.fg = extendedColour(numbers, i);
        } else if (n == 48) {
            pen.bg = extendedColour(numbers, i);
        }
    }
}

// The length of the UTF-8 character that starts with this byte.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// Skips an escape sequence at `at` (which holds ESC); applies it when it is SGR.
std::size_t escapeSequence(std::string_view line, std::size_t at, Pen& pen) {
    if (at + 1 >= line.size() || line[at + 1] != '[') {
        return at + 2;
    }
    std::size_t end = at + 2;
    while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) {
        ++end;
    }
    // A sequence cut off by the end of the line is not applied, and the position returned then
    // lies past the line, which ends the caller's loop.
    if (end < line.size() && line[end] == 'm') {
        applySgr(line.substr(at + 2, end - at - 2), pen);
    }
    return end + 1;
}

char hexDigit(int colour) {
    return colour < 0 ? '?' : "0123456789abcdef"[colour & 15];
}

}  // namespace

int dosColour(int terminalColour) {
    // curses orders red before blue and yellow before cyan: the DOS order swaps them back.
    constexpr std::array<int, 8> dark = {0, 4, 2, 6, 1, 5, 3, 7};
    if (terminalColour < 0 || terminalColour > 15) {
        return -1;
    }
    // The low three bits pick the hue and bit 3 is brightness: 11 gives dark[3] + 8 = 14.
    return dark[static_cast<std::size_t>(terminalColour & 7)] + (terminalColour & 8);
}

StyledScreen::StyledScreen(std::string_view captured, int rows, int cols)
    : cells_(static_cast<std::size_t>(rows),
             std::vector<StyledCell>(static_cast<std::size_t>(cols))) {
    // Declared outside the row loop because a colour set on one line stays in force on the next.
    Pen pen;
    std::size_t pos = 0;
    for (int row = 0; row < rows && pos <= captured.size(); ++row) {
        std::size_t lineEnd = captured.find('\n', pos);
        if (lineEnd == std::string_view::npos) {
            lineEnd = captured.size();
        }
        const std::string_view line = captured.substr(pos, lineEnd - pos);
        int col = 0;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b') {
                i = escapeSequence(line, i, pen);
                continue;
            }
            const std::size_t length = utf8Length(static_cast<unsigned char>(line[i]));
            // Characters past the last column are dropped, but the loop goes on so that later
            // colour changes still reach the next row.
            if (col < cols) {
                cells_[row][col] =
                    StyledCell{std::string(line.substr(i, length)), pen.fg, pen.bg, pen.bold};
            }
            ++col;
            i += length;
        }
        pos = lineEnd + 1;
    }
}

template <typename Get>
std::string StyledScreen::collect(int row, int col, int width, Get get) const {
    std::string out;
    const std::vector<StyledCell>& line = cells_[static_cast<std::size_t>(row - 1)];
    // A width that reaches past the edge is cut by the loop: col 3 and width 5 in a 4-column row
    // give 2 cells.
    const int last = width < 0 ? static_cast<int>(line.size()) : col - 1 + width;
    for (int c = col - 1; c < last && c < static_cast<int>(line.size()); ++c) {
        get(out, line[static_cast<std::size_t>(c)]);
    }
    return out;
}

std::string StyledScreen::text(int row, int col, int width) const {
    return collect(row, col, width, [](std::string& out, const StyledCell& c) { out += c.ch; });
}

std::string StyledScreen::fg(int row, int col, int width) const {
    return collect(row, col, width,
                   [](std::string& out, const StyledCell& c) { out += hexDigit(c.fg); });
}

std::string StyledScreen::bg(int row, int col, int width) const {
    return collect(row, col, width,
                   [](std::string& out, const StyledCell& c) { out += hexDigit(c.bg); });
}

}  // namespace e2e
