/*
 * Edits a line of bytes by means of the caret, the number of selected bytes that end at it, and
 * the first byte shown. Typing, deleting and pasting work on copies of the text and the caret and
 * hand them to edit, which stores them, ends the selection, scrolls and raises Change when the
 * text differs. As the selection is measured backwards from the caret, code that moves the caret
 * has to settle the selection first.
 */
#include "ui/forms/TextBox.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "ui/forms/Application.h"
#include "ui/forms/Window.h"

namespace ui {

TextBox::TextBox(Window& window, std::string name, Rect rect, std::size_t maxLength)
    : Control(window, std::move(name), rect), maxLength_(maxLength) {}

void TextBox::setText(std::string text) {
    text.resize(std::min(text.size(), maxLength_));
    const std::size_t end = text.size();
    edit(std::move(text), end);
}

void TextBox::selectAll() {
    caret_ = text_.size();
    selected_ = text_.size();
    keepCaretInView();
    invalidate();
}

void TextBox::edit(std::string text, std::size_t caret) {
    selected_ = 0;
    const bool changed = text != text_;
    text_ = std::move(text);
    moveCaret(caret);
    if (changed) {
        // Raised last, so a handler finds the new text, caret and scroll position in place.
        raise(Change);
    }
}

void TextBox::moveCaret(std::size_t caret) {
    caret_ = std::min(caret, text_.size());
    keepCaretInView();
    invalidate();
}

// The caret may stand after the last character, in a cell of its own.
void TextBox::keepCaretInView() {
    const auto width = static_cast<std::size_t>(std::max(1, rect().width));
    if (caret_ < first_) {
        first_ = caret_;
    } else if (caret_ >= first_ + width) {
        // Puts the caret in the last column: with a width of 8 and the caret at 20, first_ becomes
        // 13 and the caret stands in column 7.
        first_ = caret_ - width + 1;
    }
}

namespace {
bool typable(std::uint8_t ch) {
    return ch >= 0x20 && ch != 0x7F;
}
}  // namespace

bool TextBox::type(std::string& text, std::size_t& caret, char ch) const {
    // Overwriting adds no length, so it works in a full field too; at the end of the text this
    // mode inserts as well and needs room.
    if (overwrite_ && caret < text.size()) {
        text[caret] = ch;
    } else if (text.size() < maxLength_) {
        text.insert(caret, 1, ch);
    } else {
        return false;
    }
    ++caret;
    return true;
}

void TextBox::takeOutSelection(std::string& text, std::size_t& caret) const {
    // The caret passed in must still be the field's own, since the selection ends there. With
    // nothing selected this changes nothing, so handlePaste calls it without asking.
    caret -= selected_;
    text.erase(caret, selected_);
}

bool TextBox::handleKey(Key key) {
    if (!key.isExtended() && typable(key.ch)) {
        std::string text = text_;
        std::size_t caret = caret_;
        if (selected_ > 0) {
            takeOutSelection(text, caret);
            // Inserts without the length check, also in overwrite mode: the selection taken out
            // has freed at least one byte.
            text.insert(caret++, 1, static_cast<char>(key.ch));
        } else if (!type(text, caret, static_cast<char>(key.ch))) {
            window().app().bell();
            return true;
        }
        edit(std::move(text), caret);
        return true;
    }
    if ((key == Key::backspace || key == Key::del) && selected_ > 0) {
        std::string text = text_;
        std::size_t caret = caret_;
        takeOutSelection(text, caret);
        edit(std::move(text), caret);
        return true;
    }
    if (key == Key::backspace) {
        if (caret_ > 0) {
            edit(std::string(text_).erase(caret_ - 1, 1), caret_ - 1);
        }
        // Used even at the start of the text, where nothing is erased, so the key does not go on
        // to the window.
        return true;
    }
    if (key == Key::del) {
        if (caret_ < text_.size()) {
            edit(std::string(text_).erase(caret_, 1), caret_);
        }
        return true;
    }
    if (key == Key::left || key == Key::right || key == Key::home || key == Key::end) {
        // Read before the selection is cleared, because Left goes to where it began.
        const std::size_t from = caret_ - selected_;
        const bool selection = selected_ > 0;
        selected_ = 0;
        // With all of "abcd" selected, Left goes to 0 and Right stays at 4. Without a selection,
        // Right may ask for one past the end, which moveCaret cuts back.
        const std::size_t to = key == Key::home    ? 0
                               : key == Key::end   ? text_.size()
                               : selection         ? (key == Key::left ? from : caret_)
                               : key == Key::right ? caret_ + 1
                                                   : (caret_ == 0 ? 0 : caret_ - 1);
        moveCaret(to);
        return true;
    }
    if (key == Key::ins) {
        overwrite_ = !overwrite_;
        return true;
    }
    return false;
}

// Once the field is full the rest of the paste is not looked at: a paste costs what it keeps.
bool TextBox::handlePaste(const Paste& paste) {
    std::string text = text_;
    std::size_t caret = caret_;
    takeOutSelection(text, caret);
    bool refused = paste.refused;
    for (const char ch : paste.text) {
        // Bytes that cannot be typed, line breaks among them, are skipped without a beep; only a
        // full field stops the loop.
        if (typable(static_cast<std::uint8_t>(ch)) && !type(text, caret, ch)) {
            refused = true;
            break;
        }
    }
    if (refused) {
        window().app().bell();
    }
    edit(std::move(text), caret);
    return true;
}

void TextBox::handleMouse(const MouseEvent& ev, int, int col) {
    if (ev.kind == MouseEvent::Kind::press) {
        selected_ = 0;
        moveCaret(first_ + static_cast<std::size_t>(std::max(0, col)));
    }
}

void TextBox::paint(Canvas& canvas, const ScreenSettings& look) const {
    const int fg = usable() ? foreColor() : look[Setting::disabledFg];
    const int bg = backColor();
    canvas.fill(U' ', fg, bg);
    // substr throws when its start lies past the end of the text, hence the limit on first_.
    const std::string_view shown = std::string_view(text_).substr(
        std::min(first_, text_.size()), static_cast<std::size_t>(std::max(0, canvas.width())));
    canvas.text(0, 0, shown, fg, bg);
    if (hasFocus() && window().visible() && usable()) {
        // Leaves out the part of the selection scrolled off to the left: with 20 bytes selected
        // and first_ at 13, bytes 13 to 19 are lit.
        const std::size_t from = std::max(caret_ - selected_, first_);
        if (caret_ > from) {
            canvas.text(0, static_cast<int>(from - first_),
                        std::string_view(text_).substr(from, caret_ - from),
                        look[Setting::menuSelectedFg], look[Setting::menuSelectedBg]);
        }
        const int at = static_cast<int>(caret_ - first_);
        // After the last character there is no byte to reverse, so a blank shows the caret.
        const std::string_view under =
            caret_ < text_.size() ? std::string_view(text_).substr(caret_, 1) : " ";
        canvas.text(0, at, under, bg, fg);
    }
}

void TextBox::keepAsDesign() {
    Control::keepAsDesign();
    design_ = text_;
}

void TextBox::resetToDesign() {
    Control::resetToDesign();
    // Assigned directly and not through edit, so going back to the design raises no Change.
    text_ = design_;
    caret_ = text_.size();
    selected_ = 0;
    first_ = 0;
    overwrite_ = false;
    keepCaretInView();
}

}  // namespace ui
