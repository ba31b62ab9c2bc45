/*
 * Shows a modal box and returns the choice made in it. MsgBox builds a MessageBoxWindow sized from
 * its text, title and buttons, then waits in runModal until a click or key handler calls choose,
 * which stores the result and ends the modal loop. choicesOf is the one source for the buttons'
 * captions, letters, order and results.
 */
#include "ui/forms/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "ui/forms/Application.h"
#include "ui/forms/Canvas.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/Window.h"

namespace ui {

namespace {

struct Choice {
    const char* caption;  // its first letter is the access key
    MsgBoxResult result;
};

// The order matters: buttons stand left to right in it, and Esc takes the last entry.
std::vector<Choice> choicesOf(MsgBoxButtons buttons) {
    switch (buttons) {
        case MsgBoxButtons::ok:
            return {{"&OK", MsgBoxResult::ok}};
        case MsgBoxButtons::yesNo:
            return {{"&Yes", MsgBoxResult::yes}, {"&No", MsgBoxResult::no}};
        case MsgBoxButtons::yesNoCancel:
            return {{"&Yes", MsgBoxResult::yes},
                    {"&No", MsgBoxResult::no},
                    {"&Cancel", MsgBoxResult::cancel}};
    }
    return {};
}

// CR LF counts once, at its LF, and a lone CR counts too. Empty text is one line, and a trailing
// break adds an empty one: "a\r\nb\n" gives 3.
int lineCount(std::string_view text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        lines += text[i] == '\r' || text[i] == '\n' ? 1 : 0;
    }
    return lines;
}

int widestLine(std::string_view text) {
    int widest = 0;
    while (!text.empty()) {
        // CR LF splits off an extra empty piece here, which cannot change the maximum. Without a
        // further break, end is the text's size and the prefix removal below empties it.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        widest = std::max(widest, shownWidth(text.substr(0, end)));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return widest;
}

constexpr int buttonWidth = 10;
constexpr int buttonGap = 2;

// The box on the screen: a blank row and the text under the title, then a blank row, the
// buttons (a face and its shadow's row) and the bottom edge.
Rect boxRect(const Screen& screen, std::string_view text, std::string_view title, int buttons) {
    // Three buttons need 3 * 10 + 2 * 2 = 34 columns, so with a short text and title the box is 40
    // wide; one line of text makes it 7 high. On a screen of 80 by 25 it stands at row 9, column
    // 20.
    int textWidth = std::max(static_cast<int>(title.size()) + 4, widestLine(text));
    int buttonsWidth = buttons * buttonWidth + (buttons - 1) * buttonGap;
    int width = std::min(screen.cols() - 2, std::max(textWidth, buttonsWidth) + 6);
    int height = std::min(screen.rows() - 1, lineCount(text) + 6);
    return {(screen.rows() - height) / 2, (screen.cols() - width) / 2, height, width};
}

// The box as a window: its text in a label, a command button for each choice.
class MessageBoxWindow : public Window {
public:
    // choicesOf runs twice because the base class needs the number of buttons before choices_
    // exists.
    MessageBoxWindow(Application& app, std::string_view text, MsgBoxButtons buttons,
                     std::string_view title)
        : Window(app, "MsgBox", boxRect(app.screen(), text, title, choicesOf(buttons).size()),
                 Border::single, std::string(title)),
          choices_(choicesOf(buttons)),
          Label1(*this, "Label1", textArea(text), std::string(text)),
          hasEscape_(buttons != MsgBoxButtons::yesNo) {
        setColors(0, 7);
        Label1.setColors(0, 7);
        Label1.setUseMnemonic(false);  // the text stands as it is written
        placeButtons();
        designDone();
    }

    [[nodiscard]] MsgBoxResult result() const { return result_; }

private:
    std::vector<Choice> choices_;
    Label Label1;
    // The handlers of these buttons capture this window, so it owns them and they go with it.
    std::vector<std::unique_ptr<CommandButton>> buttons_;
    // False for Yes/No, where no button stands for backing out.
    bool hasEscape_;
    // Stays OK if the modal loop ends without choose.
    MsgBoxResult result_ = MsgBoxResult::ok;

    // Leaves one row above the text and two columns on each side; the width stops at 0 on a very
    // narrow screen.
    [[nodiscard]] Rect textArea(std::string_view text) const {
        return {1, 2, lineCount(text), std::max(0, clientRect().width - 4)};
    }

    void placeButtons() {
        int count = static_cast<int>(choices_.size());
        int client = clientRect().width;
        // Centres the row of buttons in the box's full width, client + 2, then takes 1 off to get
        // back to client columns. With a client width of 38 and three buttons this is (40 - 34) /
        // 2 - 1 = 2, so they start at 2, 14 and 26.
        int first = (client + 2 - (count * buttonWidth + (count - 1) * buttonGap)) / 2 - 1;
        int height = app().settings().on(Setting::threeD) ? 2 : 1;
        // In a box 7 rows high this is client row 3, after the text on row 1 and a blank row.
        int row = rect().height - 4;
        for (int b = 0; b < count; ++b) {
            Rect at{row, first + b * (buttonWidth + buttonGap), height, buttonWidth};
            auto button = std::make_unique<CommandButton>(*this, "Cmd" + std::to_string(b), at,
                                                          choices_[b].caption);
            button->setColors(0, 3);
            // Copied for the lambda, which runs long after this pass of the loop. Each button gets
            // the same key handlers, so keys work whichever one has the focus.
            MsgBoxResult result = choices_[b].result;
            button->Click = [this, result] { choose(result); };
            button->KeyDown = [this](int code) { Cmd_KeyDown(code); };
            button->KeyPress = [this](int& ascii) { Cmd_KeyPress(ascii); };
            buttons_.push_back(std::move(button));
        }
    }

    void choose(MsgBoxResult result) {
        result_ = result;
        app().endModal();
    }

    // Arrows move between the buttons, round the ends.
    void Cmd_KeyDown(int code) {
        if (code == keycode::right || code == keycode::down) {
            // The argument is the direction: true goes backwards.
            focusNext(false);
        } else if (code == keycode::left || code == keycode::up) {
            focusNext(true);
        }
    }

    // A button's letter chooses it; Esc chooses OK or Cancel.
    void Cmd_KeyPress(int& ascii) {
        if (ascii == keycode::esc && hasEscape_) {
            // ascii is a reference, so the zero tells the caller that the key is used up. The last
            // choice is OK in a one-button box and Cancel in a three-button one.
            ascii = 0;
            choose(choices_.back().result);
            return;
        }
        // Upper case lets y and Y both match. The test for 0 below keeps a null key from matching
        // a caption without an access key.
        char letter = static_cast<char>(std::toupper(ascii));
        for (const Choice& c : choices_) {
            if (letter != 0 && accessKeyOf(c.caption) == letter) {
                ascii = 0;
                choose(c.result);
                return;
            }
        }
    }
};

}  // namespace

// Blocks until the box is answered; the result is read while the window still exists.
MsgBoxResult MsgBox(Application& app, std::string_view text, MsgBoxButtons buttons,
                    std::string_view title) {
    MessageBoxWindow box(app, text, buttons, title);
    app.runModal(box);
    return box.result();
}

std::ostream& operator<<(std::ostream& os, MsgBoxResult result) {
    switch (result) {
        case MsgBoxResult::ok:
            return os << "OK";
        case MsgBoxResult::yes:
            return os << "Yes";
        case MsgBoxResult::no:
            return os << "No";
        case MsgBoxResult::cancel:
            return os << "Cancel";
    }
    // A value outside the enum prints as its number, such as MsgBoxResult(7).
    return os << "MsgBoxResult(" << static_cast<int>(result) << ")";
}

std::ostream& operator<<(std::ostream& os, MsgBoxButtons buttons) {
    switch (buttons) {
        case MsgBoxButtons::ok:
            return os << "OK";
        case MsgBoxButtons::yesNo:
            return os << "Yes/No";
        case MsgBoxButtons::yesNoCancel:
            return os << "Yes/No/Cancel";
    }
    return os << "MsgBoxButtons(" << static_cast<int>(buttons) << ")";
}

void PrintTo(MsgBoxResult result, std::ostream* os) {
    *os << result;
}

void PrintTo(MsgBoxButtons buttons, std::ostream* os) {
    *os << buttons;
}

}  // namespace ui
