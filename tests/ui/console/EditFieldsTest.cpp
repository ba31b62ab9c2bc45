/*
 * Runs the field editor on a scripted terminal and compares what it leaves on the screen and in
 * its fields. For the table cases, Script() flattens keys, typed text and pastes into events,
 * Edit() feeds them to the editor and takes a snapshot just before the key that ends it, and that
 * snapshot must equal the expected one. The tests after the tables set up their own terminal, as
 * they look at returned texts, colours or raw terminal input. The script is queued before
 * EditFields() is called, since the call returns only when editing is over.
 */
#include "ui/console/EditFields.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/console/Console.h"
#include "ui/console/HeadlessBackend.h"

namespace ui {
namespace {

using ui::Event;
using ui::Key;
using ui::Paste;

// Input of a script: a key, the characters of a text typed one by one, or a paste.
struct Step {
    // The three constructors convert implicitly, so one braced list can mix the kinds:
    // {Key::right, Paste{"XY"}, "ab"} is three steps.
    Step(Key key) : events{key} {}                   // NOLINT: a key is a step
    Step(Paste paste) : events{std::move(paste)} {}  // NOLINT: so is a paste
    Step(const char* text) {                         // NOLINT: and a text
        for (const char* c = text; *c != '\0'; ++c) {
            // The cast keeps bytes above 127 positive where char is signed: "\x82" gives 130, not
            // -126.
            events.emplace_back(Key::character(static_cast<std::uint8_t>(*c)));
        }
    }
    // One event for a key or a paste, one per character for a text: "xyz" gives three, an empty
    // text none.
    std::vector<Event> events;
};

// Joins the events of the steps in the order given, so Script({Key::ctrlEnd, "xyz"}) is four
// events.
std::vector<Event> Script(std::initializer_list<Step> steps) {
    std::vector<Event> events;
    for (const Step& step : steps) {
        events.insert(events.end(), step.events.begin(), step.events.end());
    }
    return events;
}

// Three fields in column 36: rows 6 (width 10), 7 (width 5, read-only) and 8 (width 20).
constexpr std::array<int, 3> kRows = {6, 7, 8};
// Goes by the same index as kRows; the expected strings in the tables are written out to these
// widths.
constexpr std::array<int, 3> kWidths = {10, 5, 20};
// Rows and columns count from 1 here and in the cursor position, while the terminal's rows and
// string offsets count from 0, hence the "- 1" wherever cells are read.
constexpr int kColumn = 36;

// Texts are handed over as they are, neither padded nor cut, so a test can start with one longer
// than its field.
std::vector<InputField> Fields(const std::array<std::string, 3>& texts) {
    return {{kRows[0], kColumn, kWidths[0], FieldKind::editable, texts[0]},
            {kRows[1], kColumn, kWidths[1], FieldKind::readOnly, texts[1]},
            {kRows[2], kColumn, kWidths[2], FieldKind::editable, texts[2]}};
}

// What the screen shows while the editor waits for the next key.
struct Seen {
    std::array<std::string, 3> shown;  // the fields' cells, code page 852
    // Row 0 is no screen row, so a snapshot that was never taken cannot equal an expected one.
    int row = 0;
    int column = 0;
    bool insert = false;
    int bells = 0;
    // Compares texts, cursor, insert mode and bells together, so a case also fails on a beep or a
    // mode change it does not expect.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages;
// PrintToString shows unprintable code page bytes as escapes.
void PrintTo(const Seen& seen, std::ostream* os) {
    *os << "{";
    for (const std::string& text : seen.shown) {
        *os << ::testing::PrintToString(text) << ", ";
    }
    *os << "row " << seen.row << ", column " << seen.column << (seen.insert ? ", insert" : "")
        << ", " << seen.bells << " bells}";
}

// Plays the events to a fresh editor and returns the screen as it stood after the last of them.
// The edited texts themselves are dropped; tests that need them call EditFields() directly.
Seen Edit(const std::array<std::string, 3>& texts, const std::vector<Event>& events) {
    ui::HeadlessBackend term;
    ui::Console console(term);
    std::vector<InputField> fields = Fields(texts);
    for (const Event& ev : events) {
        term.event(ev);
    }
    Seen seen;
    // Queued after the events and before the closing key, so it runs when all events have been
    // handled and the editor is still open. It writes to locals by reference, which is sound
    // because EditFields() returns before they go.
    term.then([&] {
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            seen.shown[i] = term.bytes(kRows[i] - 1).substr(kColumn - 1, kWidths[i]);
        }
        seen.row = term.cursorRow();
        seen.column = term.cursorCol();
        EXPECT_TRUE(term.cursorVisible());
        const ui::CursorShape shape = term.cursorShape();
        // The cursor's shape is the only sign of the mode on the screen: {4, 7} is insert, {6, 7}
        // overwrite. Another shape fails here instead of passing for overwrite.
        EXPECT_TRUE(shape == ui::CursorShape({6, 7}) || shape == ui::CursorShape({4, 7}));
        seen.insert = shape == ui::CursorShape({4, 7});
        seen.bells = term.bells();
    });
    // Ends the editor from whichever field the events left it in; without it the script would run
    // out and the read would throw.
    term.key(Key::ctrlF10);
    EditFields(console, fields);
    return seen;
}

// One row of the tables: the starting texts, the input, and the snapshot expected after it.
struct EditCase {
    const char* what;
    std::array<std::string, 3> start;
    std::vector<Event> keys;
    Seen seen;
};

// Names a case by its description where GoogleTest would otherwise print its members.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.what;
}

// Holds no state of its own, as Edit() makes a new terminal for each case; both tables below run
// through this one fixture.
class EditFieldsTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditFieldsTest, KeysChangeTextsAndCursor) {
    EXPECT_EQ(Edit(GetParam().start, GetParam().keys), GetParam().seen);
}

const std::string kBlank10(10, ' ');
const std::string kBlank20(20, ' ');
// The read-only field's text padded to its width of 5, as the screen shows it in each table case.
const std::string kName = "NAME ";

// Starting texts for cases that only care about the first field; the third starts empty.
std::array<std::string, 3> First(std::string text) {
    return {std::move(text), "NAME", ""};
}

// The expected snapshot in overwrite mode with no beep. Both texts must be given at full width, 10
// and 20 characters, because they are compared with screen cells.
Seen On(int row, int column, std::string first, std::string third = std::string(20, ' ')) {
    return Seen{{std::move(first), kName, std::move(third)}, row, column};
}

// Changes a copy, so it can wrap On() inside a table row: With(On(...), true, 0) expects insert
// mode and silence.
Seen With(Seen seen, bool insert, int bells) {
    seen.insert = insert;
    seen.bells = bells;
    return seen;
}

// Columns follow from the start at 36: in a field 10 wide the last is 45. Inserting X after Ins
// and Right turns "abcdefghij" into "aXbcdefghi", losing the j, with the cursor on 38. Centring
// puts the odd blank on the right: "abc" leaves 7 blanks, 3 before and 4 after, and "x" in 20
// cells gets 9 and 10. Control characters are given by the letter's place in the alphabet, so 4 is
// Ctrl+D and 19 Ctrl+S.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldsTest,
    ::testing::Values(
        EditCase{"at the start", First("abc"), {}, On(6, 36, "abc       ")},
        EditCase{"typing overwrites and moves right", First("abcdef"), Script({"XY"}),
                 On(6, 38, "XYcdef    ")},
        EditCase{"typing in the last column stays there", First(""), Script({Key::ctrlEnd, "xyz"}),
                 On(6, 45, "         z")},
        EditCase{"insert moves the rest right and drops the last", First("abcdefghij"),
                 Script({Key::ins, Key::right, "X"}), With(On(6, 38, "aXbcdefghi"), true, 0)},
        EditCase{"insert in the last column", First("abcdefghij"),
                 Script({Key::ins, Key::ctrlEnd, "X"}), With(On(6, 45, "abcdefghiX"), true, 0)},
        EditCase{"Ins again is overwrite", First("abc"), Script({Key::ins, Key::ins, "X"}),
                 On(6, 37, "Xbc       ")},
        EditCase{"Right stops at the last column", First(""), Script({Key::ctrlEnd, Key::right}),
                 On(6, 45, kBlank10)},
        EditCase{"Left stops at the first column", First(""), Script({Key::left}),
                 On(6, 36, kBlank10)},
        EditCase{"Ctrl+D and Ctrl+S", First(""),
                 Script({Key::character(4), Key::character(4), Key::character(19)}),
                 On(6, 37, kBlank10)},
        EditCase{"Alt+R acts as Ctrl+S", First(""), Script({Key::right, Key::right, Key::alt('R')}),
                 On(6, 37, kBlank10)},
        EditCase{"Alt+O acts as Ctrl+X", First(""), Script({Key::alt('O')}), On(7, 36, kBlank10)},
        EditCase{"Backspace deletes before the cursor", First("abcdef"),
                 Script({Key::right, Key::right, Key::backspace}), On(6, 37, "acdef     ")},
        EditCase{"Backspace at the first column does nothing", First("abc"),
                 Script({Key::down, Key::down, Key::up, Key::up, Key::backspace}),
                 On(6, 36, "abc       ")},
        EditCase{"Del pulls the rest left", First("abcdef"), Script({Key::right, Key::del}),
                 On(6, 37, "acdef     ")},
        EditCase{"Del in the last column blanks it", First("abcdefghij"),
                 Script({Key::ctrlEnd, Key::del}), On(6, 45, "abcdefghi ")},
        EditCase{"Home goes to the first non-blank", First("   abc"),
                 Script({Key::ctrlEnd, Key::home}), On(6, 39, "   abc    ")},
        EditCase{"Home on a blank field", First(""), Script({Key::ctrlEnd, Key::home}),
                 On(6, 36, kBlank10)},
        EditCase{"End goes after the last non-blank", First(" ab"), Script({Key::end}),
                 On(6, 39, " ab       ")},
        EditCase{"End on a full field stays in it", First("abcdefghij"), Script({Key::end}),
                 On(6, 45, "abcdefghij")},
        EditCase{"End on a blank field", First(""), Script({Key::end}), On(6, 45, kBlank10)},
        EditCase{"Ctrl+Home", First("   abc"), Script({Key::end, Key::ctrlHome}),
                 On(6, 36, "   abc    ")},
        EditCase{"Down twice", First(""), Script({Key::down, Key::down}), On(8, 36, kBlank10)},
        EditCase{"Down stays on the last field", First(""),
                 Script({Key::down, Key::down, Key::right, Key::down}), On(8, 37, kBlank10)},
        EditCase{"Ctrl+X and Ctrl+E", First(""),
                 Script({Key::character(24), Key::character(24), Key::character(5)}),
                 On(7, 36, kBlank10)},
        EditCase{"Up stays on the first field", First(""), Script({Key::right, Key::up}),
                 On(6, 37, kBlank10)},
        EditCase{"PgDn and PgUp", First(""), Script({Key::pgDn}), On(8, 36, kBlank10)},
        EditCase{"PgUp from the last field", First(""), Script({Key::pgDn, Key::pgUp}),
                 On(6, 36, kBlank10)},
        EditCase{"Enter moves down", First(""), Script({Key::enter, Key::enter}),
                 On(8, 36, kBlank10)},
        EditCase{"another field starts at its first column", First("abc"),
                 Script({Key::end, Key::down, Key::down}), On(8, 36, "abc       ")},
        EditCase{"typing in the read-only field beeps", First(""),
                 Script({Key::down, "xy", Key::right}), With(On(7, 37, kBlank10), false, 2)},
        EditCase{"the read-only field keeps its text", First("abc"),
                 Script({Key::ctrlF4, Key::down, Key::right, Key::backspace, Key::del, Key::ctrlF3,
                         Key::ctrlF5}),
                 On(7, 37, "abc       ")},
        EditCase{"Ctrl+F3 clears to the first column", First("abcdef"),
                 Script({Key::end, Key::ctrlF3}), On(6, 36, kBlank10)},
        EditCase{"paste pads to the width", First("1997-05-01"),
                 Script({Key::ctrlF4, Key::pgDn, Key::ctrlF5}),
                 On(8, 36, "1997-05-01", "1997-05-01" + kBlank10)},
        EditCase{"paste cuts to the width",
                 {"", "NAME", "abcdefghijklmnopqrst"},
                 Script({Key::pgDn, Key::ctrlF4, Key::pgUp, Key::right, Key::ctrlF5}),
                 On(6, 37, "abcdefghij", "abcdefghijklmnopqrst")},
        EditCase{"paste before any copy clears", First("abc"), Script({Key::ctrlF5}),
                 On(6, 36, kBlank10)},
        EditCase{"Ctrl+F6 centres two letters and moves down", First(" ab"), Script({Key::ctrlF6}),
                 On(7, 36, "    ab    ")},
        EditCase{"Ctrl+F6 centres three letters", First("abc"), Script({Key::ctrlF6}),
                 On(7, 36, "   abc    ")},
        EditCase{"Ctrl+F6 on the last field stays there",
                 {"", "NAME", "x"},
                 Script({Key::pgDn, Key::ctrlF6}),
                 On(8, 36, kBlank10, std::string(9, ' ') + "x" + kBlank10)},
        EditCase{"Ctrl+F6 in the read-only field only moves", First(""),
                 Script({Key::down, Key::ctrlF6}), On(8, 36, kBlank10)},
        EditCase{"Esc beeps and stays", First("abc"), Script({Key::right, Key::esc}),
                 With(On(6, 37, "abc       "), false, 1)},
        EditCase{"other keys do nothing", First("abc"),
                 Script({Key::tab, Key::f1, Key::shiftTab, Key::character(255), Key::character(1)}),
                 On(6, 36, "abc       ")},
        EditCase{"the letters of scan codes are typed", First(""), Script({"wuMK"}),
                 On(6, 40, "wuMK      ")},
        EditCase{"code page 852 bytes are typed", First(""), Script({"\x82\xA5"}),
                 On(6, 38, "\x82\xA5        ")}));

// A paste is typed at the cursor as far as the field reaches; the rest is not typed over the
// last column but beeps, once.
INSTANTIATE_TEST_SUITE_P(
    Pastes, EditFieldsTest,
    ::testing::Values(
        EditCase{"a paste overwrites at the cursor", First("abcdef"),
                 Script({Key::right, Paste{"XY"}}), On(6, 39, "aXYdef    ")},
        EditCase{"a paste that fills the field", First(""), Script({Paste{"0123456789"}}),
                 On(6, 45, "0123456789")},
        EditCase{"a paste too long keeps what fits and beeps once", First(""),
                 Script({Key::right, Key::right, Paste{"abcdefghijklmnop"}}),
                 With(On(6, 45, "  abcdefgh"), false, 1)},
        EditCase{"a paste in the last column", First("abcdefghij"),
                 Script({Key::ctrlEnd, Paste{"XYZ"}}), With(On(6, 45, "abcdefghiX"), false, 1)},
        EditCase{"insert mode moves the rest right", First("abcdefghij"),
                 Script({Key::ins, Key::right, Paste{"XY"}}),
                 With(On(6, 39, "aXYbcdefgh"), true, 0)},
        EditCase{"insert mode, too long", First("abcdefghij"),
                 Script({Key::ins, Key::ctrlEnd, Key::left, Paste{"XYZ"}}),
                 With(On(6, 45, "abcdefghXY"), true, 1)},
        EditCase{"refused characters beep once, the rest is typed", First(""),
                 Script({Paste{"ab", true}}), With(On(6, 38, "ab        "), false, 1)},
        EditCase{"what typing passes over, a paste passes over", First(""),
                 Script({Paste{"a\xFF"
                               "b"}}),
                 On(6, 38, "ab        ")},
        EditCase{"in the read-only field a paste beeps once", First(""),
                 Script({Key::down, Paste{"xyz"}}), With(On(7, 36, kBlank10), false, 1)},
        EditCase{"each paste beeps once", First(""), Script({Paste{"", true}, Paste{"", true}}),
                 With(On(6, 36, kBlank10), false, 2)}));

// As the terminal sends it, a pasted line end is no Enter and a pasted sequence no key: the
// editor stays in the last field, with the text typed and one beep.
TEST(EditFields, APasteIsNeverKeys) {
    ui::HeadlessBackend term;
    ui::Console console(term);
    std::vector<InputField> fields = Fields({"", "NAME", ""});
    // The outer sequences are the terminal's paste brackets. Between them stand a line end, the
    // sequence of Ctrl+F10 and a lone Esc directly before the closing bracket. Read as keys, the
    // line end or Ctrl+F10 would finish the editor in this last field.
    term.key(Key::pgDn).sends("\x1b[200~ab\r\n\x1b[21;5~c\x1b\x1b[201~");
    // Shows that the callback ran; had the paste closed the editor early, the checks inside would
    // be skipped without a failure.
    bool editing = false;
    term.then([&] {
        editing = true;
        // The CR, the LF and both Esc characters are dropped, and the 9 printable characters left
        // are followed by 11 blanks to fill the 20 cells.
        EXPECT_EQ(term.bytes(7).substr(35, 20), "ab[21;5~c" + std::string(11, ' '));
        EXPECT_EQ(term.cursorRow(), 8);
        EXPECT_EQ(term.bells(), 1);
    });
    term.key(Key::ctrlF10);
    EditFields(console, fields);
    EXPECT_TRUE(editing);
    // The returned text comes without the blanks that pad it on the screen.
    EXPECT_EQ(fields[2].text, "ab[21;5~c");
}

TEST(EditFields, FinishesByEnterOnTheLastFieldOrCtrlF10) {
    // The first script walks down by Enter, and only the third one, on the last field, finishes.
    // The second goes back up first, so Ctrl+F10 is pressed in the first field.
    for (const std::vector<Event>& keys :
         {Script({"a", Key::enter, Key::enter, "c", Key::enter}),
          Script({"a", Key::pgDn, "c", Key::pgUp, Key::ctrlF10})}) {
        ui::HeadlessBackend term;
        ui::Console console(term);
        std::vector<InputField> fields = Fields({"", "NAME", ""});
        for (const Event& ev : keys) {
            term.event(ev);
        }
        EditFields(console, fields);
        // No input is left over, so it was the last key and not an earlier one that finished the
        // editor.
        EXPECT_TRUE(term.scriptDone());
        EXPECT_EQ(fields[0].text, "a");
        EXPECT_EQ(fields[1].text, "NAME");
        EXPECT_EQ(fields[2].text, "c");
        // The terminal shows the console's state only once it is presented, so the hidden cursor
        // is checked after this.
        console.present();
        EXPECT_FALSE(term.cursorVisible());
    }
}

TEST(EditFields, ReturnsNulAsBlankWithoutTrailingBlanks) {
    ui::HeadlessBackend term;
    ui::Console console(term);
    // The lengths are passed because a string built from the bare literal would end at its first
    // NUL. The third text is longer than its field and comes back cut to 20 characters.
    std::vector<InputField> fields = Fields(
        {std::string("a\0b \0", 5), std::string("\0\0", 2), "longer than twenty characters"});
    // The editor is closed at once, so the changes to the texts come from the editor itself and
    // not from typing; the read-only field is treated alike.
    term.key(Key::ctrlF10);
    EditFields(console, fields);
    EXPECT_EQ(fields[0].text, "a b");
    EXPECT_EQ(fields[1].text, "");
    EXPECT_EQ(fields[2].text, "longer than twenty c");
}

TEST(EditFields, DrawsEveryFieldInBlackOnGrey) {
    ui::HeadlessBackend term;
    ui::Console console(term);
    std::vector<InputField> fields = Fields({"abc", "NAME", "x"});
    term.then([&] {
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            const int row = kRows[i] - 1;
            // One colour digit per cell of the 80 in a line: 35 before the field, the field, and
            // 45 less its width after it. For width 10 that is 35 + 10 + 35.
            EXPECT_EQ(term.fg(row), std::string(35, '7') + std::string(kWidths[i], '0') +
                                        std::string(45 - kWidths[i], '7'));
            EXPECT_EQ(term.bg(row), std::string(35, '0') + std::string(kWidths[i], '7') +
                                        std::string(45 - kWidths[i], '0'));
        }
        EXPECT_EQ(term.bytes(4), std::string(80, ' '));
        EXPECT_EQ(term.bytes(8), std::string(80, ' '));
    });
    term.key(Key::ctrlF10);
    EditFields(console, fields);
}

TEST(EditFields, ACharacterCodePage852CannotHoldIsRefusedWithABeep) {
    ui::HeadlessBackend term;
    ui::Console console(term);
    std::vector<InputField> fields = Fields({"", "NAME", ""});
    // The refused character leaves no trace in the field: the "a" after it still lands in the
    // first column.
    term.event(ui::RefusedInput{U'\u20AC'}).type("a");
    term.then([&] { EXPECT_EQ(term.bells(), 1); });
    term.key(Key::ctrlF10);
    EditFields(console, fields);
    EXPECT_EQ(fields[0].text, "a");
}

}  // namespace
}  // namespace ui
