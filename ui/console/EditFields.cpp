/*
 * Runs an editor over a set of text fields on the console until the user finishes. While editing,
 * each field's text is kept blank-padded to exactly its width, so the cursor column is a valid
 * index into it; trailing blanks come off at the end. The loop places the cursor, waits for a key
 * or a paste and routes it: printable characters and pastes change the text at the cursor, while
 * other keys are looked up in a table of actions that move the cursor, switch fields or edit.
 * Insert mode and the copied text carry over from field to field.
 */
#include "ui/console/EditFields.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace ui {

namespace {

enum class Action {
    right,
    left,
    backspace,
    del,
    home,
    end,
    firstColumn,
    lastColumn,
    nextField,
    previousField,
    lastField,
    firstField,
    enter,
    finish,
    toggleInsert,
    clear,
    copy,
    paste,
    centre,
    refuse,
};

// A control character, as Ctrl and a letter type it.
[[nodiscard]] constexpr Key Ctrl(char letter) {
    // '@' is the code just before 'A', so Ctrl('D') is 68 - 64 = 4. The letter must be a capital.
    return Key::character(static_cast<std::uint8_t>(letter - '@'));
}

// The number a key is recognised by: a control character's code, or a special key's scan code.
// Both are compared as the same numbers, so a special key whose scan code equals a control
// character acts as that character: Alt+R (scan 19) as Ctrl+S, Alt+O (scan 24) as Ctrl+X.
[[nodiscard]] constexpr int CodeOf(Key key) {
    return key.isExtended() ? key.scan : key.ch;
}

struct Binding {
    std::array<Key, 2> keys;
    Action action;
};

// Fills the second slot of a binding that has one key.
constexpr Key kNoKey{};

// The size is written out, so a row added without raising it does not compile.
constexpr std::array<Binding, 20> kBindings = {{
    {{Key::right, Ctrl('D')}, Action::right},
    {{Key::left, Ctrl('S')}, Action::left},
    {{Key::backspace, kNoKey}, Action::backspace},
    {{Key::del, kNoKey}, Action::del},
    {{Key::home, kNoKey}, Action::home},
    {{Key::end, kNoKey}, Action::end},
    {{Key::ctrlHome, kNoKey}, Action::firstColumn},
    {{Key::ctrlEnd, kNoKey}, Action::lastColumn},
    {{Key::down, Ctrl('X')}, Action::nextField},
    {{Key::up, Ctrl('E')}, Action::previousField},
    {{Key::pgDn, kNoKey}, Action::lastField},
    {{Key::pgUp, kNoKey}, Action::firstField},
    {{Key::enter, kNoKey}, Action::enter},
    {{Key::ctrlF10, kNoKey}, Action::finish},
    {{Key::ins, kNoKey}, Action::toggleInsert},
    {{Key::ctrlF3, kNoKey}, Action::clear},
    {{Key::ctrlF4, kNoKey}, Action::copy},
    {{Key::ctrlF5, kNoKey}, Action::paste},
    {{Key::ctrlF6, kNoKey}, Action::centre},
    {{Key::esc, kNoKey}, Action::refuse},
}};

// The first binding with the same code wins, in table order. A key without one gives nothing, and
// Handle drops it silently.
[[nodiscard]] std::optional<Action> ActionOf(Key key) {
    const int code = CodeOf(key);
    for (const Binding& binding : kBindings) {
        for (Key bound : binding.keys) {
            // Without the kNoKey test, a filler slot would match a key that has the filler's code.
            if (bound != kNoKey && CodeOf(bound) == code) {
                return binding.action;
            }
        }
    }
    return std::nullopt;
}

// The text cut or blank-padded to the field's width.
[[nodiscard]] std::string Fitted(std::string_view text, std::size_t width) {
    std::string fitted(text.substr(0, std::min(text.size(), width)));
    fitted.resize(width, ' ');
    return fitted;
}

// Codes 32 to 254 are text; control characters and 255 are not.
[[nodiscard]] bool IsTyped(Key key) {
    return !key.isExtended() && key.ch >= 32 && key.ch <= 254;
}

constexpr CursorShape kOverwriteCursor{6, 7};
constexpr CursorShape kInsertCursor{4, 7};

// The state of one editing session. The fields belong to the caller and are edited in place.
class FieldEditor {
public:
    FieldEditor(Console& console, std::span<InputField> fields)
        : screen_(console.screen()), console_(console), fields_(fields) {}

    void Run() {
        screen_.showCursor(false);
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            // Must come before anything indexes the text. A text longer than its field loses the
            // excess here.
            fields_[i].text = Fitted(fields_[i].text, Width(fields_[i]));
            Draw(i);
        }
        // With no fields the loop is skipped, as Field and Apply need at least one.
        while (!fields_.empty() && !finished_) {
            screen_.color(0, 7);
            // Set before each read, since drawing moves the screen's cursor; overwriting in Type
            // prints wherever this leaves it.
            screen_.locate(Field().row, Field().column + column_);
            const CursorShape shape = insert_ ? kInsertCursor : kOverwriteCursor;
            screen_.setCursorShape(shape.start, shape.stop);
            screen_.showCursor(true);
            std::variant<Key, Paste> typed = console_.readKeyOrPaste();
            if (const Key* key = std::get_if<Key>(&typed)) {
                Handle(*key);
            } else {
                TypePaste(std::get<Paste>(typed));
            }
        }
        for (InputField& field : fields_) {
            // NULs become blanks first, so that trailing ones are trimmed too.
            std::replace(field.text.begin(), field.text.end(), '\0', ' ');
            // Leading blanks stay. In an all-blank field the search gives npos, and npos + 1 wraps
            // to 0, which erases everything.
            field.text.erase(field.text.find_last_not_of(' ') + 1);
        }
        screen_.showCursor(false);
    }

private:
    Screen& screen_;
    Console& console_;
    std::span<InputField> fields_;
    std::size_t current_ = 0;
    int column_ = 0;  // from the field's first column
    bool insert_ = false;
    bool finished_ = false;
    // The whole padded text of the field last copied; until then it is empty, and pasting it
    // blanks the field.
    std::string clipboard_;

    [[nodiscard]] static std::size_t Width(const InputField& field) {
        // A width below 1 counts as 1, so LastColumn is never negative.
        return static_cast<std::size_t>(std::max(field.width, 1));
    }
    [[nodiscard]] InputField& Field() const { return fields_[current_]; }
    [[nodiscard]] int LastColumn() const { return static_cast<int>(Width(Field())) - 1; }
    [[nodiscard]] bool ReadOnly() const { return Field().kind == FieldKind::readOnly; }
    [[nodiscard]] std::string& Text() const { return Field().text; }

    void Draw(std::size_t i) {
        screen_.color(0, 7);
        screen_.locate(fields_[i].row, fields_[i].column);
        screen_.print(fields_[i].text);
    }

    void Handle(Key key) {
        // Text is tested first because ActionOf compares bare numbers: a letter whose code equals
        // a bound key's scan code must be typed, not run as that action.
        if (IsTyped(key)) {
            Type(static_cast<char>(key.ch));
        } else if (std::optional<Action> action = ActionOf(key)) {
            Apply(*action);
        }
    }

    void Type(char ch) {
        if (ReadOnly()) {
            console_.bell();
            return;
        }
        const auto at = static_cast<std::size_t>(column_);
        if (insert_) {
            // The last character falls off to keep the length: X typed at column 1 of "ABCDE"
            // gives "AXBCD".
            Text().insert(at, 1, ch);
            Text().pop_back();
            Draw(current_);
        } else {
            Text()[at] = ch;
            screen_.print(std::string_view(&ch, 1));
        }
        // In the last column the cursor stays put, so the next character replaces this one in
        // either mode.
        Apply(Action::right);
    }

    // What typing the paste's characters one by one would leave, as far as the field reaches
    // from the cursor: the rest is not typed over its last column but beeps, once.
    void TypePaste(const Paste& paste) {
        if (ReadOnly()) {
            console_.bell();
            return;
        }
        const auto at = static_cast<std::size_t>(column_);
        // With width 10 and the cursor at column 7 there is room for 3: pasting "ABCDE" stores
        // "ABC", beeps once and leaves the cursor at column 9.
        const std::size_t room = Width(Field()) - at;
        std::string typed;
        bool refused = paste.refused;
        for (const char ch : paste.text) {
            // Control characters, line ends among them, are skipped without a beep and take up no
            // room.
            if (!IsTyped(Key::character(static_cast<std::uint8_t>(ch)))) {
                continue;
            }
            if (typed.size() == room) {
                refused = true;
                break;
            }
            typed += ch;
        }
        if (insert_) {
            Text().insert(at, typed);
            // Old text pushed past the width is cut without a beep.
            Text().resize(Width(Field()));
        } else {
            Text().replace(at, typed.size(), typed);
        }
        Draw(current_);
        column_ = std::min(static_cast<int>(at + typed.size()), LastColumn());
        if (refused) {
            console_.bell();
        }
    }

    void GoToField(std::size_t i) {
        // Staying in the same field keeps the column, as when Down is pressed in the last one.
        if (i != current_) {
            current_ = i;
            column_ = 0;
        }
    }

    // Home, End: the first non-blank character, and just after the last one.
    [[nodiscard]] int FirstText() const {
        const std::size_t first = Text().find_first_not_of(' ');
        return first == std::string::npos ? 0 : static_cast<int>(first);
    }
    // A blank field sends End to its last column, and a full one stops on its last character,
    // since the column after it lies outside the field.
    [[nodiscard]] int AfterText() const {
        const std::size_t last = Text().find_last_not_of(' ');
        return last == std::string::npos ? LastColumn()
                                         : std::min(static_cast<int>(last) + 1, LastColumn());
    }

    // Refits the text to the width and redraws it, leaving column_ to the caller. A read-only
    // field is passed over silently, whereas typing into one beeps.
    void Replace(std::string text) {
        if (!ReadOnly()) {
            Text() = Fitted(text, Width(Field()));
            Draw(current_);
        }
    }

    void Centre() {
        const std::size_t first = Text().find_first_not_of(' ');
        if (first == std::string::npos) {
            return;
        }
        const std::string core = Text().substr(first, Text().find_last_not_of(' ') - first + 1);
        // "ABC" in width 10 gets (10 - 3) / 2 = 3 blanks in front, and Fitted adds 4 behind; an
        // odd blank goes to the right.
        Replace(std::string((Width(Field()) - core.size()) / 2, ' ') + core);
    }

    void Apply(Action action) {
        const std::size_t last = fields_.size() - 1;
        switch (action) {
            case Action::right:
                column_ = std::min(column_ + 1, LastColumn());
                break;
            case Action::left:
                column_ = std::max(column_ - 1, 0);
                break;
            case Action::backspace:
                if (column_ > 0 && !ReadOnly()) {
                    --column_;
                    Apply(Action::del);
                }
                break;
            case Action::del:
                if (!ReadOnly()) {
                    // Closes the gap, and Replace pads the end: deleting at column 1 of "ABCDE"
                    // gives "ACDE ". In the last column the second part is empty.
                    Replace(Text().substr(0, column_) + Text().substr(column_ + 1));
                }
                break;
            case Action::home:
                column_ = FirstText();
                break;
            case Action::end:
                column_ = AfterText();
                break;
            case Action::firstColumn:
                column_ = 0;
                break;
            case Action::lastColumn:
                column_ = LastColumn();
                break;
            case Action::nextField:
                // Stops at the last field instead of wrapping round to the first.
                GoToField(std::min(current_ + 1, last));
                break;
            case Action::previousField:
                GoToField(current_ == 0 ? 0 : current_ - 1);
                break;
            case Action::lastField:
                GoToField(last);
                break;
            case Action::firstField:
                GoToField(0);
                break;
            case Action::enter:
                // Enter finishes only from the last field, so a single field is done at the first
                // Enter.
                if (current_ == last) {
                    finished_ = true;
                } else {
                    GoToField(current_ + 1);
                }
                break;
            case Action::finish:
                finished_ = true;
                break;
            case Action::toggleInsert:
                insert_ = !insert_;
                break;
            case Action::clear:
                // Tested here as well as in Replace, so that the cursor also stays where it is in
                // a read-only field.
                if (!ReadOnly()) {
                    Replace("");
                    column_ = 0;
                }
                break;
            case Action::copy:
                // Allowed in read-only fields too, as it changes nothing in them.
                clipboard_ = Text();
                break;
            case Action::paste:
                Replace(clipboard_);
                break;
            case Action::centre:
                Centre();
                // Moves on even when the field was blank or read-only and nothing was centred.
                Apply(Action::nextField);
                break;
            case Action::refuse:
                console_.bell();
                break;
        }
    }
};

}  // namespace

void EditFields(Console& console, std::span<InputField> fields) {
    // The editor lives for this call only, so each call starts in the first field, in overwrite
    // mode and with nothing copied.
    FieldEditor(console, fields).Run();
}

}  // namespace ui
