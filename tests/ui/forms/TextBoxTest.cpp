#include "ui/forms/TextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A field of 8 columns at row 2, column 3, that holds at most 12 characters, and a button.
class FieldWindow : public Window {
public:
    explicit FieldWindow(Application& app)
        : Window(app, "frmField", {0, 0, 25, 80}, Border::none, ""),
          txtText(*this, "txtText", {2, 3, 1, 8}, 12),
          cmdOK(*this, "cmdOK", {5, 3, 2, 8}, "OK") {
        setColors(0, 7);
        txtText.setColors(0, 3);
        designDone();
        txtText.Change = [this] { ++changes; };
        cmdOK.Click = [this] { ++clicks; };
    }
    TextBox txtText;
    CommandButton cmdOK;
    int changes = 0;
    int clicks = 0;
};

class TextBoxTest : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
};

// The fg and bg strings hold one hex digit per cell. The field is 0 on 3, so the caret is the one
// cell with 3 on 0: an empty field reads "30000000" over "03333333".
struct TypingCase {
    std::string name;
    std::vector<Key> keys;
    std::string text;
    std::size_t caret;
    std::string shown;  // the field's 8 cells
    std::string fg, bg;
};

std::vector<Key> typed(std::string_view text) {
    std::vector<Key> keys;
    for (const char c : text) {
        // Goes through an unsigned byte because char may be signed, and a byte above 127 would
        // otherwise become a negative number.
        keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    }
    return keys;
}

// Takes the left side by value and appends to that copy, so typed text and special keys can be
// chained in the table below.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the keys leave in the field: its text, the caret, and the cells with the caret's in
// reversed colours.
TEST_F(TextBoxTest, TypingAndEditing) {
    // The view moves just far enough to keep the caret in its eight cells. After ten characters
    // the caret stands at 10, so the first one shown is 10 - 7 = 3, and the last cell is left for
    // the caret. At the limit of 12 the view starts at 5 in the same way. Home brings it back to
    // 0.
    const std::vector<TypingCase> cases = {
        {"empty", {}, "", 0, "        ", "30000000", "03333333"},
        {"typed", typed("abc"), "abc", 3, "abc     ", "00030000", "33303333"},
        {"left and insert", typed("ac") + std::vector{Key::left} + typed("b"), "abc", 2, "abc     ",
         "00300000", "33033333"},
        {"home, del", typed("abc") + std::vector{Key::home, Key::del}, "bc", 0, "bc      ",
         "30000000", "03333333"},
        {"backspace", typed("abc") + std::vector{Key::backspace}, "ab", 2, "ab      ", "00300000",
         "33033333"},
        {"backspace at the start", typed("ab") + std::vector{Key::home, Key::backspace}, "ab", 0,
         "ab      ", "30000000", "03333333"},
        {"overwrite", typed("abc") + std::vector{Key::home, Key::ins} + typed("X"), "Xbc", 1,
         "Xbc     ", "03000000", "30333333"},
        {"scrolls with the caret", typed("0123456789"), "0123456789", 10, "3456789 ", "00000003",
         "33333330"},
        {"and back", typed("0123456789") + std::vector{Key::home, Key::right}, "0123456789", 1,
         "01234567", "03000000", "30333333"},
        {"end", typed("0123456789") + std::vector{Key::home, Key::end}, "0123456789", 10,
         "3456789 ", "00000003", "33333330"},
        {"at most 12", typed("0123456789abcdef"), "0123456789ab", 12, "56789ab ", "00000003",
         "33333330"},
        {"code page 852",
         {Key::character(0xFD), Key::character(0xA1)},
         "\xFD\xA1",
         2,
         "\xFD\xA1      ",
         "00300000",
         "33033333"},
        {"control characters do not go in",
         {Key::character(1), Key::character(13), Key::character(27)},
         "",
         0,
         "        ",
         "30000000",
         "03333333"},
    };
    for (const TypingCase& c : cases) {
        // A new window for each case, so that text and caret start from nothing.
        FieldWindow w(app);
        w.show();
        for (const Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        EXPECT_EQ(w.txtText.Text(), c.text) << c.name;
        EXPECT_EQ(w.txtText.SelStart(), c.caret) << c.name;
        EXPECT_EQ(bytesAt(term, 2, 3, 8), c.shown) << c.name;
        EXPECT_EQ(fgAt(term, 2, 3, 8), c.fg) << c.name;
        EXPECT_EQ(bgAt(term, 2, 3, 8), c.bg) << c.name;
        w.hide();
    }
}

struct PasteCase {
    std::string name;
    std::vector<Key> keys;  // before the paste
    Paste paste;
    std::string text;
    std::size_t caret;
    int bells;
    int changes;  // by the paste
};

// A paste goes in as its characters typed one by one would, with one Change, and one beep for
// all that the field cannot hold.
TEST_F(TextBoxTest, PastingIntoTheField) {
    const std::vector<PasteCase> cases = {
        {"fits", {}, Paste{"abc"}, "abc", 3, 0, 1},
        {"at the caret", typed("ad") + std::vector{Key::left}, Paste{"bc"}, "abcd", 3, 0, 1},
        {"exactly full", {}, Paste{"0123456789ab"}, "0123456789ab", 12, 0, 1},
        {"too long: what fits, one beep",
         {},
         Paste{"0123456789abcdefghij"},
         "0123456789ab",
         12,
         1,
         1},
        {"into a full field", typed("0123456789ab"), Paste{"xyz"}, "0123456789ab", 12, 1, 0},
        {"refused characters: the rest, one beep", {}, Paste{"ab", true}, "ab", 2, 1, 1},
        {"nothing but refused", {}, Paste{"", true}, "", 0, 1, 0},
        {"⌂ is left out as typing leaves it",
         {},
         Paste{"a\x7F"
               "b"},
         "ab",
         2,
         0,
         1},
        {"overwrite", typed("abcd") + std::vector{Key::home, Key::ins}, Paste{"XY"}, "XYcd", 2, 0,
         1},
        {"overwrite, then insert up to the limit",
         typed("0123456789") + std::vector{Key::home, Key::right, Key::ins},
         Paste{"abcdefghijklmnop"}, "0abcdefghijk", 12, 1, 1},
    };
    for (const PasteCase& c : cases) {
        FieldWindow w(app);
        w.show();
        for (const Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        const int bells = term.bells();
        const int changes = w.changes;
        term.event(c.paste);
        app.doEvents();
        EXPECT_EQ(w.txtText.Text(), c.text) << c.name;
        EXPECT_EQ(w.txtText.SelStart(), c.caret) << c.name;
        EXPECT_EQ(term.bells() - bells, c.bells) << c.name;
        EXPECT_EQ(w.changes - changes, c.changes) << c.name;
        w.hide();
    }
}

// As the terminal sends it: a pasted Tab, Enter or Esc, or a sequence, is no key, and the field
// keeps the focus; one beep for what was left out.
TEST_F(TextBoxTest, APasteIsNeverKeys) {
    FieldWindow w(app);
    w.setDefaultButton(&w.cmdOK);
    w.show();
    term.sends("\x1b[200~a\tb\x1b[Z\r\nc\x1b\x1bOP\x1b[201~");
    app.doEvents();
    EXPECT_EQ(w.txtText.Text(), "ab[ZcOP");
    EXPECT_EQ(w.activeControl(), &w.txtText);
    EXPECT_EQ(w.clicks, 0);
    EXPECT_EQ(term.bells(), 1);
    EXPECT_EQ(bytesAt(term, 2, 3, 8), "ab[ZcOP ");
}

// Only a field takes a paste: at a button it beeps once and presses nothing.
TEST_F(TextBoxTest, APasteWithNoFieldToTakeItBeepsOnce) {
    FieldWindow w(app);
    w.show();
    term.key(Key::tab);
    term.sends("\x1b[200~ o\r\x1b[201~");
    app.doEvents();
    EXPECT_EQ(w.activeControl(), &w.cmdOK);
    EXPECT_EQ(w.clicks, 0);
    EXPECT_EQ(w.txtText.Text(), "");
    EXPECT_EQ(term.bells(), 1);
}

// Keys that were typed ahead (a paste the terminal does not mark) are taken one by one, and the
// screen is drawn once they are all in, not once a key.
TEST_F(TextBoxTest, KeysTypedAheadAreDrawnOnceTheyAreIn) {
    FieldWindow w(app);
    w.show();
    app.refresh();
    const int presents = term.presents();
    for (const Key k : typed("0123456789abcdefghij")) {
        term.typeAhead(k);
    }
    int presentsWhenIn = -1;
    term.then([&] { presentsWhenIn = term.presents() - presents; });
    while (!term.scriptDone()) {
        app.step(0);
    }
    EXPECT_EQ(presentsWhenIn, 1);
    EXPECT_EQ(w.txtText.Text(), "0123456789ab");
    EXPECT_EQ(bytesAt(term, 2, 3, 8), "56789ab ");
    EXPECT_EQ(term.bells(), 8);
}

// A text the program selected: typing, Backspace or Del replace it; End, Home and the arrows keep
// it, the caret at the selection's end, start or edge. Selected, it shows white on black (the
// selected menu item's colours), the caret after it.
TEST_F(TextBoxTest, ASelectedTextIsReplacedByTypingAndKeptByEndOrAnArrow) {
    struct Case {
        std::string name;
        std::vector<Key> keys;
        std::string text;
        std::size_t selStart, selLength;
        std::string shown;
        std::string fg, bg;
    };
    const std::vector<Case> cases = {
        {"selected", {}, "newbie", 0, 6, "newbie  ", "FFFFFF30", "00000003"},
        {"typing replaces it", typed("kun"), "kun", 3, 0, "kun     ", "00030000", "33303333"},
        {"End keeps it", std::vector{Key::end} + typed("kun"), "newbiekun", 9, 0, "wbiekun ",
         "00000003", "33333330"},
        {"Right keeps it", {Key::right}, "newbie", 6, 0, "newbie  ", "00000030", "33333303"},
        {"Left goes to its start", std::vector{Key::left} + typed("x"), "xnewbie", 1, 0, "xnewbie ",
         "03000000", "30333333"},
        {"Home", {Key::home}, "newbie", 0, 0, "newbie  ", "30000000", "03333333"},
        {"Backspace takes it out", {Key::backspace}, "", 0, 0, "        ", "30000000", "03333333"},
        {"Del too", {Key::del}, "", 0, 0, "        ", "30000000", "03333333"},
        {"in overwrite too", std::vector{Key::ins} + typed("k"), "k", 1, 0, "k       ", "03000000",
         "30333333"},
        {"shown only with the focus",
         {Key::tab},
         "newbie",
         0,
         6,
         "newbie  ",
         "00000000",
         "33333333"},
    };
    for (const Case& c : cases) {
        FieldWindow w(app);
        w.show();
        w.txtText.setText("newbie");
        w.txtText.selectAll();
        for (const Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        EXPECT_EQ(w.txtText.Text(), c.text) << c.name;
        EXPECT_EQ(w.txtText.SelStart(), c.selStart) << c.name;
        EXPECT_EQ(w.txtText.SelLength(), c.selLength) << c.name;
        EXPECT_EQ(bytesAt(term, 2, 3, 8), c.shown) << c.name;
        EXPECT_EQ(fgAt(term, 2, 3, 8), c.fg) << c.name;
        EXPECT_EQ(bgAt(term, 2, 3, 8), c.bg) << c.name;
        w.hide();
    }
    FieldWindow w(app);
    w.show();
    w.txtText.setText("newbie");
    w.txtText.selectAll();
    term.click(2, 5);
    app.doEvents();
    EXPECT_EQ(w.txtText.SelStart(), 2u);
    EXPECT_EQ(w.txtText.SelLength(), 0u);
    w.txtText.selectAll();
    term.event(Paste{"kun"});  // a paste replaces it as typing does
    app.doEvents();
    EXPECT_EQ(w.txtText.Text(), "kun");
    EXPECT_EQ(w.txtText.SelStart(), 3u);
}

TEST_F(TextBoxTest, ChangeOnEveryChangeOfTheText) {
    FieldWindow w(app);
    w.show();
    // "a" becomes "ba" with the caret between the two. The first Del takes out the a; the second
    // finds nothing after the caret and must not count as a change.
    term.keys({Key::character('a'), Key::left, Key::character('b'), Key::del, Key::del});
    app.doEvents();
    EXPECT_EQ(w.txtText.Text(), "b");
    EXPECT_EQ(w.changes, 3);  // a, b, and the one Del that took a character out
    // Text set by the program is cut to 12 characters as well, and counts as one change however
    // long it is.
    w.txtText.setText("0123456789abcdef");
    EXPECT_EQ(w.txtText.Text(), "0123456789ab");
    EXPECT_EQ(w.changes, 4);
}

// The caret shows only while the field has the focus; unloading empties the field.
TEST_F(TextBoxTest, TheCaretGoesWithTheFocusAndUnloadEmpties) {
    FieldWindow w(app);
    w.show();
    // Tab moves the focus to the button, which leaves the field without a reversed cell.
    term.keys({Key::character('a'), Key::tab});
    app.doEvents();
    EXPECT_EQ(fgAt(term, 2, 3, 8), "00000000");
    EXPECT_EQ(bgAt(term, 2, 3, 8), "33333333");
    w.unload();
    w.show();
    app.refresh();
    EXPECT_EQ(w.txtText.Text(), "");
    EXPECT_EQ(bytesAt(term, 2, 3, 8), "        ");
}

TEST_F(TextBoxTest, AClickPlacesTheCaret) {
    FieldWindow w(app);
    w.show();
    for (const Key k : typed("abcdef")) {
        term.key(k);
    }
    // The field starts at column 3, so column 5 is 5 - 3 = 2 characters in.
    term.click(2, 5);
    app.doEvents();
    EXPECT_EQ(w.txtText.SelStart(), 2u);
    // This is cell 7, past the six characters, so the caret stops at the end of the text.
    term.click(2, 10);
    app.doEvents();
    EXPECT_EQ(w.txtText.SelStart(), 6u);
}

}  // namespace
}  // namespace ui::testing
