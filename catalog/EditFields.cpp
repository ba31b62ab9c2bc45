/*
 * Runs a small full-screen form in which the user types into fixed-width fields until finishing.
 * Run pads the texts to their widths, then places the cursor, reads a key and hands it to Handle,
 * once per round. Handle sends printable characters to Type and looks up other keys as an Action
 * for Act. While the loop runs, each text keeps exactly its field's width and the column stays
 * inside it, which is what makes the indexing valid. At the end the padding is cut off again, in
 * the caller's own fields.
 */
#include "catalog/EditFields.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "catalog/CatalogueRecord.h"

namespace catalog {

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

// Each action with the numbers it answers to: the code of a control character or the scan code
// of a special key. Both are compared with the same numbers, so a special key whose scan code
// equals a control character acts as that character: Alt+R (19) as Ctrl+S, Alt+O (24) as
// Ctrl+X.
struct Binding {
    std::array<int, 2> codes;
    Action action;
};

// Fills the second place of an action that has a single key.
constexpr int kNone = -1;

constexpr std::array<Binding, 20> kBindings = {{
    {{77, 4}, Action::right},             // Right, Ctrl+D
    {{75, 19}, Action::left},             // Left, Ctrl+S
    {{8, kNone}, Action::backspace},      // Backspace
    {{83, kNone}, Action::del},           // Del
    {{71, kNone}, Action::home},          // Home
    {{79, kNone}, Action::end},           // End
    {{119, kNone}, Action::firstColumn},  // Ctrl+Home
    {{117, kNone}, Action::lastColumn},   // Ctrl+End
    {{80, 24}, Action::nextField},        // Down, Ctrl+X
    {{72, 5}, Action::previousField},     // Up, Ctrl+E
    {{81, kNone}, Action::lastField},     // PgDn
    {{73, kNone}, Action::firstField},    // PgUp
    {{13, kNone}, Action::enter},         // Enter
    {{103, kNone}, Action::finish},       // Ctrl+F10
    {{82, kNone}, Action::toggleInsert},  // Ins
    {{96, kNone}, Action::clear},         // Ctrl+F3
    {{97, kNone}, Action::copy},          // Ctrl+F4
    {{98, kNone}, Action::paste},         // Ctrl+F5
    {{99, kNone}, Action::centre},        // Ctrl+F6
    {{27, kNone}, Action::refuse},        // Esc
}};

// The first match wins, so a code entered twice in the table would reach only its earlier action.
// A code without an action is ignored silently.
[[nodiscard]] std::optional<Action> ActionOf(int code) {
    for (const Binding& binding : kBindings) {
        if (std::find(binding.codes.begin(), binding.codes.end(), code) != binding.codes.end()) {
            return binding.action;
        }
    }
    return std::nullopt;
}

// Extended keys must be kept out: scan code 77 is the Right key, while character 77 is the letter
// M.
[[nodiscard]] bool IsTyped(ui::Key key) {
    return !key.isExtended() && key.ch >= 32 && key.ch <= 254;
}

// The start and stop lines of the cursor: it grows from two lines to four in insert mode, which is
// how the user sees the mode.
constexpr ui::CursorShape kOverwriteCursor{6, 7};
constexpr ui::CursorShape kInsertCursor{4, 7};

class FieldEditor {
public:
    FieldEditor(ui::Console& console, std::span<InputField> fields)
        : screen_(console.screen()), console_(console), fields_(fields) {}

    void Run() {
        screen_.showCursor(false);
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            // Cuts or pads the caller's text first, so that every column of the field has a
            // character to overwrite, insert before or delete.
            fields_[i].text = FitField(fields_[i].text, Width(fields_[i]));
            Draw(i);
        }
        // The empty test comes first, since Field() would otherwise index an empty span.
        while (!fields_.empty() && !finished_) {
            screen_.color(0, 7);
            // Set anew before each key, because drawing moves the cursor and overwriting in Type
            // prints wherever it stands.
            screen_.locate(Field().row, Field().column + column_);
            const ui::CursorShape shape = insert_ ? kInsertCursor : kOverwriteCursor;
            screen_.setCursorShape(shape.start, shape.stop);
            screen_.showCursor(true);
            Handle(console_.readKey());
        }
        for (InputField& field : fields_) {
            // NULs become blanks before the trimming, so that trailing ones are cut too. For a
            // blank field the search gives npos, and npos + 1 is 0, which erases the whole text.
            // Read-only fields are trimmed as well.
            std::replace(field.text.begin(), field.text.end(), '\0', ' ');
            field.text.erase(field.text.find_last_not_of(' ') + 1);
        }
        screen_.showCursor(false);
    }

private:
    ui::Screen& screen_;
    ui::Console& console_;
    std::span<InputField> fields_;
    std::size_t current_ = 0;
    int column_ = 0;  // from the field's first column
    bool insert_ = false;
    bool finished_ = false;
    std::string clipboard_;

    // A width below 1 counts as 1, so that the last column is never negative.
    [[nodiscard]] static std::size_t Width(const InputField& field) {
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

    void Handle(ui::Key key) {
        if (IsTyped(key)) {
            Type(static_cast<char>(key.ch));
        } else if (std::optional<Action> action = ActionOf(key.isExtended() ? key.scan : key.ch)) {
            Act(*action);
        }
    }

    void Type(char ch) {
        if (ReadOnly()) {
            console_.bell();
            return;
        }
        const auto at = static_cast<std::size_t>(column_);
        if (insert_) {
            // The insertion makes the text one too long and pop_back restores the width, dropping
            // the last character: in a field of 4, "ab  " with x typed at column 1 becomes "axb ".
            Text().insert(at, 1, ch);
            Text().pop_back();
            Draw(current_);
        } else {
            Text()[at] = ch;
            screen_.print(std::string_view(&ch, 1));
        }
        // The step stops at the last column, so further typing in a full field keeps changing that
        // column and does not run into the next field.
        Act(Action::right);
    }

    void GoToField(std::size_t i) {
        // Staying in the same field keeps the column, for example on PgDn in the last field.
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
    [[nodiscard]] int AfterText() const {
        const std::size_t last = Text().find_last_not_of(' ');
        // In a field of 10, "abc" gives column 3, while a text filling the field gives 9, its last
        // character. A blank field gives the last column too.
        return last == std::string::npos ? LastColumn()
                                         : std::min(static_cast<int>(last) + 1, LastColumn());
    }

    // Changes the text as a whole for deleting, clearing, pasting and centring. Fitting restores
    // the width: a longer text loses its end, a shorter one gets blanks. A read-only field is left
    // alone without the bell that Type gives.
    void Replace(std::string text) {
        if (!ReadOnly()) {
            Text() = FitField(text, Width(Field()));
            Draw(current_);
        }
    }

    void Centre() {
        const std::size_t first = Text().find_first_not_of(' ');
        // Without text there is no start for substr, which would throw on npos.
        if (first == std::string::npos) {
            return;
        }
        const std::string core = Text().substr(first, Text().find_last_not_of(' ') - first + 1);
        // "abc" in a field of 10 gets (10 - 3) / 2 = 3 blanks in front, and Replace adds the 4
        // behind. An odd blank thus goes to the right.
        Replace(std::string((Width(Field()) - core.size()) / 2, ' ') + core);
    }

    void Act(Action action) {
        // Cannot wrap below zero, because keys are handled only while there are fields.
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
                    // Steps back first and then deletes there: "abc" at column 2 becomes "ac" with
                    // the cursor at column 1.
                    --column_;
                    Act(Action::del);
                }
                break;
            case Action::del:
                if (!ReadOnly()) {
                    // At the last column the second part starts exactly at the end of the text,
                    // which substr accepts as empty.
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
                GoToField(std::min(current_ + 1, last));
                break;
            case Action::previousField:
                // The index is unsigned, so subtracting from 0 would wrap to a huge number.
                GoToField(current_ == 0 ? 0 : current_ - 1);
                break;
            case Action::lastField:
                GoToField(last);
                break;
            case Action::firstField:
                GoToField(0);
                break;
            case Action::enter:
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
                if (!ReadOnly()) {
                    Replace("");
                    column_ = 0;
                }
                break;
            case Action::copy:
                // Copying works from a read-only field too and takes the padding along. Pasting
                // before the first copy blanks the field.
                clipboard_ = Text();
                break;
            case Action::paste:
                Replace(clipboard_);
                break;
            case Action::centre:
                Centre();
                // Moves on even when the field was blank or read-only and nothing was centred.
                Act(Action::nextField);
                break;
            case Action::refuse:
                // Esc does not leave the form; only Enter in the last field or Ctrl+F10 does.
                console_.bell();
                break;
        }
    }
};

}  // namespace

void EditFields(ui::Console& console, std::span<InputField> fields) {
    FieldEditor(console, fields).Run();
}

}  // namespace catalog
