#include "ui/forms/MessageBox.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "ui/forms/Application.h"
#include "ui/forms/Canvas.h"

namespace ui {

namespace {

struct Choice {
    const char* caption;
    char letter;
    MsgBoxResult result;
};

std::vector<Choice> choicesOf(MsgBoxButtons buttons) {
    switch (buttons) {
        case MsgBoxButtons::ok:
            return {{"OK", 'O', MsgBoxResult::ok}};
        case MsgBoxButtons::yesNo:
            return {{"Yes", 'Y', MsgBoxResult::yes}, {"No", 'N', MsgBoxResult::no}};
        case MsgBoxButtons::yesNoCancel:
            return {{"Yes", 'Y', MsgBoxResult::yes},
                    {"No", 'N', MsgBoxResult::no},
                    {"Cancel", 'C', MsgBoxResult::cancel}};
    }
    return {};
}

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

constexpr int buttonWidth = 10;
constexpr int buttonGap = 2;

// The box's geometry on the screen, and where its buttons stand.
struct Layout {
    Rect box;
    int buttonRow = 0;
    int firstButtonCol = 0;
};

Layout layOut(const Screen& screen, const std::vector<std::string>& lines, std::string_view title,
              int buttons) {
    int textWidth = static_cast<int>(title.size()) + 4;
    for (const std::string& line : lines) {
        textWidth = std::max(textWidth, static_cast<int>(line.size()));
    }
    int buttonsWidth = buttons * buttonWidth + (buttons - 1) * buttonGap;
    int width = std::min(screen.cols() - 2, std::max(textWidth, buttonsWidth) + 6);
    int height = std::min(screen.rows() - 1, static_cast<int>(lines.size()) + 6);
    Layout l;
    l.box = {(screen.rows() - height) / 2, (screen.cols() - width) / 2, height, width};
    l.buttonRow = height - 3;
    l.firstButtonCol = (width - buttonsWidth) / 2;
    return l;
}

}  // namespace

MsgBoxResult MsgBox(Application& app, std::string_view text, MsgBoxButtons buttons,
                    std::string_view title) {
    app.refresh();
    Screen& screen = app.screen();
    const ScreenSettings& look = app.settings();
    std::vector<Choice> choices = choicesOf(buttons);
    std::vector<std::string> lines = linesOf(text);
    Layout l = layOut(screen, lines, title, static_cast<int>(choices.size()));
    bool shadow = look.on(Setting::windowShadow);

    // What lies beneath, with the shadow's cells and the cursor.
    Rect saved{l.box.row, l.box.col, l.box.height + 1, l.box.width + 2};
    std::vector<Cell> beneath;
    for (int r = saved.row; r < saved.row + saved.height; ++r) {
        for (int c = saved.col; c < saved.col + saved.width; ++c) {
            beneath.push_back(r < screen.rows() && c < screen.cols() ? screen.at(r, c) : Cell{});
        }
    }
    Screen::CursorState cursor = screen.cursorState();

    int focus = 0;
    auto draw = [&] {
        Canvas box(screen, l.box);
        box.fill(U' ', 0, 7);
        box.frame({0, 0, l.box.height, l.box.width}, look[Setting::activeBorderFg],
                  look[Setting::activeBorderBg]);
        std::string caption = " " + std::string(title) + " ";
        box.text(0, (l.box.width - static_cast<int>(caption.size())) / 2, caption,
                 look[Setting::titleBarFg], look[Setting::titleBarBg]);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            box.text(2 + static_cast<int>(i), 3, lines[i], 0, 7);
        }
        for (int b = 0; b < static_cast<int>(choices.size()); ++b) {
            int col = l.firstButtonCol + b * (buttonWidth + buttonGap);
            box.fill({l.buttonRow, col, 1, buttonWidth}, U' ', 0, 3);
            std::string cap = choices[b].caption;
            int at = col + (buttonWidth - static_cast<int>(cap.size())) / 2;
            box.text(l.buttonRow, at, cap, 0, 3);
            box.text(l.buttonRow, at, cap.substr(0, 1), look[Setting::accessKeyFg], 3);
            if (b == focus) {
                box.put(l.buttonRow, col, glyph::pointerRight, 0, 3);
                box.put(l.buttonRow, col + buttonWidth - 1, glyph::pointerLeft, 0, 3);
            }
        }
        if (shadow) {
            Canvas(screen, {0, 0, screen.rows(), screen.cols()}).shadow(l.box);
        }
        screen.showCursor(false);
        app.console().present();
    };

    int count = static_cast<int>(choices.size());
    std::optional<MsgBoxResult> answer;
    draw();
    while (!answer) {
        std::optional<Event> ev = app.backend().waitEvent(-1);
        if (!ev) {
            continue;
        }
        if (const Key* key = std::get_if<Key>(&*ev)) {
            if (*key == Key::right || *key == Key::down || *key == Key::tab) {
                focus = (focus + 1) % count;
            } else if (*key == Key::left || *key == Key::up || *key == Key::shiftTab) {
                focus = (focus + count - 1) % count;
            } else if (*key == Key::enter || *key == Key::space) {
                answer = choices[focus].result;
            } else if (*key == Key::esc && buttons != MsgBoxButtons::yesNo) {
                answer = choices.back().result;
            } else {
                char letter = static_cast<char>(std::toupper(key->isExtended() ? 0 : key->ch));
                for (const Choice& c : choices) {
                    if (c.letter == letter || (letter == 0 && key->altLetter() == c.letter)) {
                        answer = c.result;
                    }
                }
            }
        } else if (const MouseEvent* m = std::get_if<MouseEvent>(&*ev)) {
            if (m->kind == MouseEvent::Kind::click && m->row == l.box.row + l.buttonRow) {
                for (int b = 0; b < count; ++b) {
                    int col = l.box.col + l.firstButtonCol + b * (buttonWidth + buttonGap);
                    if (m->col >= col && m->col < col + buttonWidth) {
                        answer = choices[b].result;
                    }
                }
            }
        } else if (std::holds_alternative<RefusedInput>(*ev)) {
            app.bell();
        }
        if (!answer) {
            draw();
        }
    }

    std::size_t i = 0;
    for (int r = saved.row; r < saved.row + saved.height; ++r) {
        for (int c = saved.col; c < saved.col + saved.width; ++c) {
            screen.set(r, c, beneath[i++]);
        }
    }
    screen.restoreCursor(cursor);
    app.console().present();
    return *answer;
}

}  // namespace ui
