/*
 * Splits the caption at its line breaks and paints one line a row, inside the border if there is
 * one. The mnemonic setting decides both whether the label answers a shortcut and how a line is
 * measured and painted: with it the text is cut by bytes and the access key is coloured, without
 * it the text goes out as host text.
 */
#include "ui/forms/Label.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {
// The lines are views into text, so it must outlive them.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // CR LF is one break; without the extra step the LF would add an empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // What follows the last break is a line even when empty, so an empty caption still gives one
    // line.
    lines.push_back(text.substr(start));
    return lines;
}
}  // namespace

Label::Label(Window& window, std::string name, Rect rect, std::string caption)
    : Control(window, std::move(name), rect) {
    setCaption(std::move(caption));
}

bool Label::handleShortcut(Key key) {
    return useMnemonic_ && Control::handleShortcut(key);
}

void Label::paint(Canvas& canvas, const ScreenSettings& look) const {
    canvas.fill(U' ', foreColor(), backColor());
    Rect text{0, 0, canvas.height(), canvas.width()};
    std::vector<std::string_view> lines = linesOf(caption());
    if (border_ == Border::single) {
        canvas.frame(text, foreColor(), backColor());
        // One line stands in the middle row, more start below the top edge.
        bool one = lines.size() == 1;
        // In a bordered label 5 rows high a single line stands in row 2, while two lines start at
        // row 1 with 3 rows to fill.
        text = {one ? text.height / 2 : 1, 1, one ? 1 : std::max(0, text.height - 2),
                std::max(0, text.width - 2)};
    }
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < text.height; ++i) {
        paintLine(canvas, {text.row + static_cast<int>(i), text.col, 1, text.width}, lines[i],
                  look);
    }
}

void Label::paintLine(Canvas& canvas, Rect at, std::string_view line,
                      const ScreenSettings& look) const {
    std::string shown = useMnemonic_ ? shownCaption(line) : std::string(line);
    // Host names can take more bytes than columns, so their width is measured rather than taken
    // from the byte count.
    int len = std::min(useMnemonic_ ? static_cast<int>(shown.size()) : shownWidth(shown), at.width);
    int col = at.col;
    if (alignment_ == Alignment::centre) {
        // len is at most the width, so the indent is not negative. An odd column goes to the
        // right: 3 in 10 leaves 3 before and 4 after.
        col += (at.width - len) / 2;
    } else if (alignment_ == Alignment::right) {
        col += at.width - len;
    }
    int fg = usable() ? foreColor() : look[Setting::disabledFg];
    if (!useMnemonic_) {
        // The text is passed whole here; the canvas of len columns sets its limit.
        Canvas row = canvas.sub({at.row, col, 1, len});
        (void)row.shownText(0, 0, shown, fg, backColor());
        return;
    }
    canvas.text(at.row, col, std::string_view(shown).substr(0, len), fg, backColor());
    int key = useMnemonic_ && usable() ? accessKeyPosition(line) : -1;
    if (key >= 0 && key < len) {
        canvas.text(at.row, col + key, std::string_view(shown).substr(key, 1),
                    look[Setting::accessKeyFg], backColor());
    }
}

}  // namespace ui
