/*
 * Works out what the terminal should show or be sent, from values alone: nothing here writes to
 * the terminal or keeps state. Rows and columns are counted from 0 in screen cells, but from 1 in
 * the DOS cursor that cursorCell converts.
 */
#include "ui/terminal/TerminalLayout.h"

#include <variant>

namespace ui::term {

namespace {

bool isBlank(const Cell& cell) {
    return cell.part == CellPart::whole && cell.mark == 0 && cell.ch == U' ';
}

// The length of a row without its trailing blanks.
int usedLength(const Screen& screen, int row) {
    int length = screen.cols();
    while (length > 0 && isBlank(screen.at(row, length - 1))) {
        --length;
    }
    return length;
}

}  // namespace

bool screenFits(int terminalRows, int terminalCols, int screenRows) {
    return terminalRows >= screenRows && terminalCols >= Screen::columns;
}

std::string enlargeRequest(int screenRows) {
    return "Please enlarge the terminal to " + std::to_string(Screen::columns) + " x " +
           std::to_string(screenRows) + " for MORAK.";
}

bool quitsWhileTooSmall(const Event& ev) {
    const Key* key = std::get_if<Key>(&ev);
    // An event that holds no Key gives null here and so never quits.
    return key != nullptr &&
           (*key == Key::esc || *key == Key::character('q') || *key == Key::character('Q'));
}

CursorLook cursorLook(bool visible, CursorShape shape) {
    if (!visible) {
        return CursorLook::hidden;
    }
    // The limit of 4 is also in cursorStyle; the two must change together to agree on what a block
    // is.
    return shape.start <= 4 ? CursorLook::veryVisible : CursorLook::normal;
}

CursorStyle cursorStyle(CursorShape shape) {
    return shape.start <= 4 ? CursorStyle::blinkingBlock : CursorStyle::blinkingUnderline;
}

CellPosition cursorCell(int row, int col, int screenRows) {
    const auto clamp = [](int value, int low, int high) {
        return value < low ? low : (value > high ? high : value);
    };
    // Clamped while still 1-based, then shifted: column 81 becomes 80, then index 79, and row 0
    // becomes index 0.
    return {clamp(row, 1, screenRows) - 1, clamp(col, 1, Screen::columns) - 1};
}

std::string closingText(const Screen& screen) {
    int lastRow = screen.rows() - 1;
    // On a blank screen this ends at -1, so the loop below adds nothing. Blank rows above the last
    // used one stay as empty lines.
    while (lastRow >= 0 && usedLength(screen, lastRow) == 0) {
        --lastRow;
    }
    std::string text;
    for (int row = 0; row <= lastRow; ++row) {
        const int length = usedLength(screen, row);
        for (int col = 0; col < length; ++col) {
            appendCellText(text, screen.at(row, col));
        }
        text += '\n';
    }
    return text;
}

std::string withoutPadding(std::string_view capability) {
    std::string out;
    for (std::size_t i = 0; i < capability.size(); ++i) {
        if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
            const std::size_t close = capability.find('>', i + 2);
            if (close != std::string_view::npos) {
                // The loop's own step then passes the '>': "a$<5>b" goes from index 1 to 4,
                // resumes at 5 and gives "ab". Without a closing '>' the '$' is copied like any
                // other character.
                i = close;
                continue;
            }
        }
        out += capability[i];
    }
    return out;
}

}  // namespace ui::term
