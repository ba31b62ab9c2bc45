#pragma once

#include <cstddef>
#include <string>

#include "ui/forms/Control.h"

namespace ui {

// A one-line field the user types text into: its Text is code page 852, at most maxLength
// bytes. A typed character goes in at the caret (or over the character there, after Ins),
// Backspace and Del take one out, Left, Right, Home and End move the caret, and a click places
// it. A text longer than the field scrolls sideways so that the caret stays in view. The
// focused field shows the caret as its cell in reversed colours; a disabled one shows its text
// in the Disabled Items colour. Change is raised whenever the text changes, by the user or the
// program. Enter, Esc and Tab are left to the window. A paste goes in as its characters typed
// one after another would, with one Change, and one beep for what the field cannot hold.
//
// The program may select the whole text (a text kept from the last time, say): the focused
// field shows it in the colours of a selected menu item, with the caret after it. A typed
// character or a paste replaces it, Backspace and Del take it out; Left, Right, Home, End and a
// click keep the text and end the selection, Left at its start and Right at its end.
class TextBox : public Control {
public:
    TextBox(Window& window, std::string name, Rect rect, std::size_t maxLength);

    // queries
    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] std::size_t SelStart() const { return caret_ - selected_; }  // from 0
    [[nodiscard]] std::size_t SelLength() const { return selected_; }

    // operations
    // Cut to maxLength; the caret goes to the end, nothing selected.
    void setText(std::string text);
    void selectAll();

    // Control
    [[nodiscard]] bool focusable() const override { return true; }
    void paint(Canvas& canvas, const ScreenSettings& look) const override;
    bool handleKey(Key key) override;
    bool handlePaste(const Paste& paste) override;
    void handleMouse(const MouseEvent& ev, int row, int col) override;
    void keepAsDesign() override;
    void resetToDesign() override;

private:
    // Types a character into text at caret, as a key does; false when the field is full.
    [[nodiscard]] bool type(std::string& text, std::size_t& caret, char ch) const;
    // Takes the selection out of text, the caret to where it began.
    void takeOutSelection(std::string& text, std::size_t& caret) const;
    void edit(std::string text, std::size_t caret);
    void moveCaret(std::size_t caret);
    void keepCaretInView();

    std::size_t maxLength_;
    std::string text_;
    std::string design_;
    std::size_t caret_ = 0;
    std::size_t selected_ = 0;  // the characters before the caret that are selected
    std::size_t first_ = 0;     // the first character the field shows
    bool overwrite_ = false;
};

}  // namespace ui
