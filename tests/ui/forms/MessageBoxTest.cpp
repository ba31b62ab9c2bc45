/*
 * Drives MsgBox through a HeadlessBackend and checks the answer, the drawing and what is left on
 * the screen afterwards. MsgBox does not return until the box is answered, so each test queues its
 * keys, clicks and callbacks on the backend first and then makes the call. A callback queued with
 * then() runs while the box is up; it copies what it sees into locals, and the assertions read
 * those once the call has returned. A box still waiting when the script is used up throws
 * ScriptExhausted instead of hanging the run.
 */
#include "ui/forms/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

using B = MsgBoxButtons;
using R = MsgBoxResult;

// One row of the answer table: the keys are played in order to a fresh box, and the last of them
// is the one expected to close it.
struct AnswerCase {
    B buttons;
    std::vector<Key> keys;
    R result;
};

// Answers streams the button set and lets gtest print the results, so these texts are what make a
// failing table row readable.
TEST(MessageBox, ResultsAndButtonSetsPrintByTheirCaptions) {
    EXPECT_EQ(::testing::PrintToString(R::ok), "OK");
    EXPECT_EQ(::testing::PrintToString(R::yes), "Yes");
    EXPECT_EQ(::testing::PrintToString(R::no), "No");
    EXPECT_EQ(::testing::PrintToString(R::cancel), "Cancel");
    EXPECT_EQ(::testing::PrintToString(B::yesNoCancel), "Yes/No/Cancel");
}

TEST(MessageBox, Answers) {
    const Key enter = Key::enter;
    // Focus starts on the first button and wraps at both ends: in a Yes/No/Cancel box, Up twice
    // goes from Yes to Cancel to No, and Right three times is back at Yes. A letter answers at
    // once in either case, wherever the focus is. Esc gives Cancel where there is such a button
    // and OK in a box with OK alone, but a Yes/No box ignores it, as it does the letters of
    // buttons it lacks.
    const std::vector<AnswerCase> cases = {
        {B::ok, {enter}, R::ok},
        {B::ok, {Key::space}, R::ok},
        {B::ok, {Key::character('o')}, R::ok},
        {B::ok, {Key::esc}, R::ok},
        {B::ok, {Key::character('x'), Key::right, enter}, R::ok},
        {B::yesNo, {enter}, R::yes},
        {B::yesNo, {Key::right, enter}, R::no},
        {B::yesNo, {Key::down, enter}, R::no},
        {B::yesNo, {Key::tab, enter}, R::no},
        {B::yesNo, {Key::tab, Key::tab, enter}, R::yes},
        {B::yesNo, {Key::left, enter}, R::no},
        {B::yesNo, {Key::right, Key::shiftTab, enter}, R::yes},
        {B::yesNo, {Key::character('n')}, R::no},
        {B::yesNo, {Key::character('Y')}, R::yes},
        {B::yesNo, {Key::right, Key::character('y')}, R::yes},
        {B::yesNo, {Key::esc, Key::character('o'), Key::character('c'), enter}, R::yes},
        {B::yesNoCancel, {enter}, R::yes},
        {B::yesNoCancel, {Key::right, Key::right, enter}, R::cancel},
        {B::yesNoCancel, {Key::right, Key::right, Key::right, enter}, R::yes},
        {B::yesNoCancel, {Key::shiftTab, enter}, R::cancel},
        {B::yesNoCancel, {Key::up, Key::up, enter}, R::no},
        {B::yesNoCancel, {Key::character('c')}, R::cancel},
        {B::yesNoCancel, {Key::character('N')}, R::no},
        {B::yesNoCancel, {Key::alt('N')}, R::no},
        {B::yesNoCancel, {Key::esc}, R::cancel},
    };
    for (const AnswerCase& c : cases) {
        // Each row gets its own backend and application, so keys left over from a failing row
        // cannot answer the next box.
        HeadlessBackend term;
        Application app(term);
        for (Key k : c.keys) {
            term.key(k);
        }
        R result = MsgBox(app, "Question?", c.buttons, "MORAK");
        EXPECT_EQ(result, c.result) << c.buttons << " " << ::testing::PrintToString(c.keys);
        // Catches a box that closed too early. If Esc answered a Yes/No box, for instance, the
        // keys queued behind it would still be in the script.
        EXPECT_TRUE(term.scriptDone()) << ::testing::PrintToString(c.keys);
    }
}

// Where the parts of a box were drawn, with -1 for a row that was not found. The columns stand in
// the order OK, Yes, No, Cancel, and a caption the box lacks adds no entry, so an index counts the
// buttons present.
struct Seen {
    int titleRow = -1, buttonRow = -1;
    std::vector<int> buttonCols;
};

// Runs a box once, looking at it before answering with Esc or Enter.
Seen lookAt(B buttons) {
    HeadlessBackend term;
    Application app(term);
    Seen seen;
    term.then([&] {
            seen.titleRow = rowHolding(term, " Title ");
            seen.buttonRow = rowHolding(term, "Yes");
            // A box without a Yes button is looked up by its OK instead.
            if (seen.buttonRow < 0) {
                seen.buttonRow = rowHolding(term, "OK");
            }
            for (const char* caption : {"OK", "Yes", "No", "Cancel"}) {
                int col = seen.buttonRow < 0 ? -1 : columnOf(term, seen.buttonRow, caption);
                if (col >= 0) {
                    seen.buttonCols.push_back(col);
                }
            }
        })
        .key(Key::enter);
    (void)MsgBox(app, "Text", buttons, "Title");
    return seen;
}

TEST(MessageBox, TheMouseChoosesAButton) {
    // The positions are measured on one box and clicked in others. That holds only while the text,
    // title and button set here match those in lookAt, because they decide the layout.
    Seen seen = lookAt(B::yesNoCancel);
    // Must stop the test on failure, since the loop indexes buttonCols from 0 to 2.
    ASSERT_EQ(seen.buttonCols.size(), 3u);
    const std::vector<R> results = {R::yes, R::no, R::cancel};
    for (std::size_t b = 0; b < 3; ++b) {
        HeadlessBackend term;
        Application app(term);
        term.click(seen.titleRow, seen.buttonCols[b])  // a click off the buttons does nothing
            .click(seen.buttonRow, seen.buttonCols[b]);
        EXPECT_EQ(MsgBox(app, "Text", B::yesNoCancel, "Title"), results[b]);
        EXPECT_TRUE(term.scriptDone());
    }
}

// A path holding a host name that code page 852 cannot hold (D:\漢字) shows its characters, and
// the box is as wide as the columns they take: the text ends two cells before its right edge.
TEST(MessageBox, AHostNameInAPathShowsAsItsCharacters) {
    HeadlessBackend term;
    Application app(term);
    // The two characters are six bytes in UTF-8 but take four columns, so a width counted in bytes
    // or in characters would put the right edge in the wrong place.
    const std::string question = "File D:\\漢字\\GUESS.C already exists. Overwrite?";
    int row = -1;
    std::string line;
    term.then([&] {
            row = rowHolding(term, "漢字");
            line = term.text(row);
        })
        .key(Key::character('n'));
    (void)MsgBox(app, question, B::yesNo, "MORAK");
    ASSERT_GE(row, 0) << term.dump();
    // Both frame bars and the two blanks inside each are part of the searched text, so this checks
    // the width of the box as well as the characters.
    EXPECT_NE(line.find("│  File D:\\漢字\\GUESS.C already exists. Overwrite?  │"),
              std::string::npos)
        << line;
}

TEST(MessageBox, ShowsItsTextLinesTitleAndButtons) {
    HeadlessBackend term;
    Application app(term);
    int first = -1, second = -1, title = -1, buttons = -1;
    int firstCol = -1, secondCol = -1, focusMark = -1, yesCol = -1;
    // Starts as true so that the check below fails if the callback never runs.
    bool cursorShown = true;
    term.then([&] {
            first = rowHolding(term, "PKZIP.EXE and PKUNZIP.EXE must be present");
            second = rowHolding(term, "in root C:\\ directory. Cannot continue.");
            title = rowHolding(term, " MORAK Warning ");
            buttons = rowHolding(term, "Yes");
            firstCol = columnOf(term, first, "PKZIP");
            secondCol = columnOf(term, second, "in root");
            yesCol = columnOf(term, buttons, "Yes");
            focusMark = columnOf(term, buttons, "►");
            cursorShown = term.cursorVisible();
        })
        .key(Key::character('n'));
    (void)MsgBox(app,
                 "PKZIP.EXE and PKUNZIP.EXE must be present\r\n"
                 "in root C:\\ directory. Cannot continue.",
                 B::yesNo, "MORAK Warning");
    ASSERT_GE(first, 0);
    // CR LF counts as one line break; a break for each of the two characters would leave an empty
    // row between the lines.
    EXPECT_EQ(second, first + 1);
    // The lines are 41 and 39 characters long, so centring each by itself would start them one
    // column apart. They share a left edge instead.
    EXPECT_EQ(firstCol, secondCol);
    EXPECT_GE(title, 0);
    EXPECT_LT(title, first);
    EXPECT_GT(buttons, second);
    EXPECT_GE(focusMark, 0);  // the first button has the focus
    EXPECT_LT(focusMark, yesCol);
    EXPECT_FALSE(cursorShown);
    EXPECT_EQ(rowHolding(term, "\r"), -1);
}

// A window with enough behind the box to show a bad restore: its list lines are over 50 characters
// long and run across the middle of the screen.
class ProbeWindow : public Window {
public:
    explicit ProbeWindow(Application& app)
        : Window(app, "frmProbe", {3, 5, 18, 70}, Border::single, "Behind"),
          Label1(*this, "Label1", {1, 1, 1, 60}, "A label behind the box"),
          List1(*this, "List1", {3, 1, 12, 66}) {
        setColors(0, 7);
        List1.setColors(0, 3);
        designDone();
        for (int i = 0; i < 20; ++i) {
            List1.AddItem("Line number " + std::to_string(i) + std::string(40, '.'));
        }
    }
    Label Label1;
    ListBox List1;
};

TEST(MessageBox, RestoresTheWindowsBeneath) {
    HeadlessBackend term;
    Application app(term);
    ProbeWindow w(app);
    w.show();
    w.List1.setListIndex(9);
    // Paints the window and the new list index, so that the snapshot holds the finished picture.
    app.doEvents();
    Grids before = wholeScreen(term);
    bool changed = false;
    // Proves that the box really was drawn; without this, the comparison after the call would also
    // pass if nothing had ever appeared.
    term.then([&] { changed = !(wholeScreen(term) == before); }).key(Key::enter);
    (void)MsgBox(app, "A rather longer text of a box over a window", B::yesNoCancel, "ERROR");
    EXPECT_TRUE(changed);
    EXPECT_EQ(wholeScreen(term), before);
    EXPECT_EQ(w.List1.ListIndex(), 9);
    EXPECT_TRUE(w.List1.hasFocus());
}

TEST(MessageBox, RestoresDirectOutputAndTheCursor) {
    HeadlessBackend term;
    Application app(term);
    Screen& screen = app.screen();
    for (int r = 1; r <= 25; ++r) {
        screen.color(r % 16, (r * 3) % 8);
        screen.locate(r, 1);
        std::string line;
        for (int c = 0; c < 80; ++c) {
            // Codes run from 33 to 232, which keeps control characters out. Neighbouring cells
            // differ and each row is shifted by 7 from the one above (row 1 starts at 40, row 2 at
            // 47), so a cell put back in the wrong place shows up.
            line += static_cast<char>(33 + (r * 7 + c) % 200);
        }
        screen.print(line);
    }
    // Six letters from column 75 fill columns 75 to 80 exactly, which leaves the cursor waiting at
    // the edge without having wrapped.
    screen.locate(12, 75);
    screen.print("ABCDEF");  // the cursor pending at the end of row 12
    screen.showCursor(true);
    screen.setCursorShape(0, 7);
    app.refresh();
    Grids before = wholeScreen(term);
    int boxRow = -1;
    bool cursorShown = true;
    term.then([&] {
            boxRow = rowHolding(term, " Notice ");
            cursorShown = term.cursorVisible();
        })
        .key(Key::character('o'));
    (void)MsgBox(app, "Drawn over direct output", B::ok, "Notice");
    EXPECT_GE(boxRow, 0);
    EXPECT_FALSE(cursorShown);
    EXPECT_EQ(wholeScreen(term), before);
    EXPECT_TRUE(term.cursorVisible());
    EXPECT_EQ(term.cursorShape(), (CursorShape{0, 7}));
    EXPECT_EQ(term.cursorRow(), 12);
    EXPECT_EQ(term.cursorCol(), 80);
    // Column 80 alone does not tell a waiting cursor from one standing on the last cell. If the
    // waiting state were lost, the next character would overwrite the F.
    EXPECT_TRUE(screen.cursorPending());
    screen.print("x");  // the writing rule goes on where it was
    EXPECT_EQ(screen.at(12, 0).ch, 'x');
}

// The box is drawn like every window: its frame, title bar, buttons, access keys, focus marks,
// three-dimensional look and shadow all follow the screen settings.
TEST(MessageBox, TakesItsLookFromTheScreenSettings) {
    // The settings are applied to a fresh application before the box opens; an empty list leaves
    // the factory values. The grids hold the text, the foreground and the background, with one hex
    // digit a cell for each colour.
    struct Case {
        const char* name;
        std::vector<std::pair<Setting, int>> settings;
        Grids grids;
    };
    // In the second case 12 and 14 appear as C on the button and E on its access key O, and 4 lies
    // under the title. The shadow cells, 8 on 0 in the first case, go back to 7 on 0. Without the
    // three-dimensional look the half-block edge goes and the button face is 10 cells wide instead
    // of 9.
    const std::vector<Case> cases = {
        {"factory look",
         {},
         {{"┌─── MORAK ────┐  ",  //
           "│              │  ",  //
           "│  Text        │  ",  //
           "│              │  ",  //
           "│    ►OK◄   ▄  │  ",  //
           "│   ▀▀▀▀▀▀▀▀▀  │  ",  //
           "└──────────────┘  ",  //
           "                  "},
          {"1111FFFFFFF1111177",  //
           "100000000000000188",  //
           "100000000000000188",  //
           "100000000000000188",  //
           "100000400000000188",  //
           "100000000000000188",  //
           "111111111111111188",  //
           "778888888888888888"},
          {"777711111117777700",  //
           "777777777777777700",  //
           "777777777777777700",  //
           "777777777777777700",  //
           "777333333333777700",  //
           "777777777777777700",  //
           "777777777777777700",  //
           "000000000000000000"}}},
        {"flat, no shadow, other colours",
         {{Setting::threeD, 0},
          {Setting::windowShadow, 0},
          {Setting::accessKeyFg, 14},
          {Setting::commandButtonFg, 12},
          {Setting::titleBarBg, 4}},
         {{"┌─── MORAK ────┐  ",  //
           "│              │  ",  //
           "│  Text        │  ",  //
           "│              │  ",  //
           "│     ►OK◄     │  ",  //
           "│              │  ",  //
           "└──────────────┘  ",  //
           "                  "},
          {"1111FFFFFFF1111177",  //
           "100000000000000177",  //
           "100000000000000177",  //
           "100000000000000177",  //
           "100CCCCECCCCC00177",  //
           "100000000000000177",  //
           "111111111111111177",  //
           "777777777777777777"},
          {"777744444447777700",  //
           "777777777777777700",  //
           "777777777777777700",  //
           "777777777777777700",  //
           "777333333333377700",  //
           "777777777777777700",  //
           "777777777777777700",  //
           "000000000000000000"}}},
    };
    for (const Case& c : cases) {
        HeadlessBackend term;
        Application app(term);
        for (auto [setting, value] : c.settings) {
            app.setSetting(setting, value);
        }
        Grids seen;
        // The box is 7 rows by 16 columns from row 9, column 32; the extra row and two columns
        // take in the shadow.
        term.then([&] { seen = gridsAt(term, 9, 32, 8, 18); }).key(Key::enter);
        (void)MsgBox(app, "Text", B::ok, "MORAK");
        EXPECT_EQ(seen, c.grids) << c.name;
    }
}

TEST(MessageBox, ARefusedCharacterRingsTheBellAndChoosesNothing) {
    HeadlessBackend term;
    Application app(term);
    // The Enter after the refused character answers with the first button, which shows that the
    // focus did not move either.
    term.event(RefusedInput{U'€'}).key(Key::enter);
    EXPECT_EQ(MsgBox(app, "Text", B::yesNo, "MORAK"), R::yes);
    EXPECT_EQ(term.bells(), 1);
    EXPECT_EQ(term.errorBeeps(), 0);
}

TEST(MessageBox, AnUnansweredBoxFailsTheTestAtOnce) {
    HeadlessBackend term;
    Application app(term);
    // Right only moves the focus, so the box is still waiting when the script ends.
    term.key(Key::right);
    EXPECT_THROW((void)MsgBox(app, "Text", B::yesNo, "MORAK"), ScriptExhausted);
}

TEST(MessageBox, TallScreensCentreTheBox) {
    HeadlessBackend term;
    Application app(term, 50);
    int row = -1;
    term.then([&] { row = rowHolding(term, "Middle"); }).key(Key::enter);
    (void)MsgBox(app, "Middle", B::ok, "MORAK");
    // On the usual 25 rows a one-line box has its text at row 11, so this range fails if the
    // height of 50 is ignored.
    EXPECT_GE(row, 20);
    EXPECT_LE(row, 29);
}

}  // namespace
}  // namespace ui::testing
