/*
 * Checks which keys and mouse presses click a command button, where the focus goes, and how the
 * button is drawn. Input is queued on a HeadlessBackend, app.doEvents() hands it to the shown
 * window, and the Click handlers append a word to a string that the tests compare. The drawing
 * tests read the cells back from the same backend, as text, foreground and background digits. A
 * window is shown before its focus is set, and settings are in place before the window that is to
 * be drawn with them is built.
 */
#include "ui/forms/CommandButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// The list comes first, so the focus starts off the buttons and a case must ask for Cmdsave. The
// window has no border and sits at 0, 0, so control positions are also screen positions: Cmdsave
// covers rows 8 and 9, columns 1 to 10.
class ButtonWindow : public Window {
public:
    explicit ButtonWindow(Application& app)
        : Window(app, "frmButtons", {0, 0, 25, 80}, Border::none, ""),
          List1(*this, "List1", {1, 1, 5, 20}),
          Cmdsave(*this, "Cmdsave", {8, 1, 2, 10}, "&Save"),
          Cmdopen(*this, "Cmdopen", {8, 20, 2, 10}, "&Open"),
          Cmddelete(*this, "Cmddelete", {8, 40, 2, 10}, "&Delete"),
          Cmdhidden(*this, "Cmdhidden", {8, 60, 2, 10}, "&Hidden") {
        // Window and buttons differ in background, so a 7 in a background grid is the window
        // showing through and a 6 is a button's face.
        setColors(0, 7);
        for (CommandButton* b : {&Cmdsave, &Cmdopen, &Cmddelete, &Cmdhidden}) {
            b->setColors(0, 6);
        }
        // One button is disabled and one invisible, yet both have access keys and handlers. A
        // wrong click would therefore leave a word in the string rather than pass unnoticed.
        Cmddelete.setEnabled(false);
        Cmdhidden.setVisible(false);
        setDefaultButton(&Cmdopen);
        designDone();
        Cmdsave.Click = [this] { clicks += "save "; };
        Cmdopen.Click = [this] { clicks += "open "; };
        Cmddelete.Click = [this] { clicks += "delete "; };
        Cmdhidden.Click = [this] { clicks += "hidden "; };
    }
    ListBox List1;
    CommandButton Cmdsave, Cmdopen, Cmddelete, Cmdhidden;
    std::string clicks;
};

class CommandButtonTest : public ::testing::Test {
protected:
    // The order of these three matters: app refers to term and w to app, so each must be built
    // after, and destroyed before, what it uses.
    HeadlessBackend term;
    Application app{term};
    ButtonWindow w{app};

    // Returns what has been clicked since the window was built, not just in this call, so a second
    // run in one test expects the earlier words too.
    std::string run(std::initializer_list<Key> keys) {
        term.keys(keys);
        app.doEvents();
        return w.clicks;
    }
};

struct KeyCase {
    bool onSave;  // the focus on Cmdsave, else on the list
    std::vector<Key> keys;
    std::string clicks;
};

TEST_F(CommandButtonTest, KeysThatClick) {
    // In the case of Alt+O and then Enter the focus starts on Cmdsave. Had the access key clicked
    // Cmdopen without moving the focus, Enter would have pressed Cmdsave and the result would be
    // "open save ".
    const std::vector<KeyCase> cases = {
        {true, {Key::enter}, "save "},
        {true, {Key::space}, "save "},
        {true, {Key::enter, Key::space}, "save save "},
        {true, {Key::character('s')}, ""},
        {true, {Key::esc}, ""},
        {false, {Key::enter}, "open "},  // the default button, from anywhere in the window
        {false, {Key::space}, ""},
        {false, {Key::alt('S')}, "save "},  // an access key, from anywhere
        {false, {Key::alt('O')}, "open "},
        {true, {Key::alt('O'), Key::enter}, "open open "},
        {false, {Key::alt('D')}, ""},  // disabled
        {false, {Key::alt('H')}, ""},  // invisible
        {false, {Key::alt('Q')}, ""},  // nobody's
    };
    for (const KeyCase& c : cases) {
        // A new window for each case starts with no clicks and with the focus back on the list.
        // The fixture's own w stays unshown in this test.
        ButtonWindow window(app);
        window.show();
        if (c.onSave) {
            window.setFocus(window.Cmdsave);
        }
        for (Key k : c.keys) {
            // The keys are queued together and handled by one doEvents, so a later key meets the
            // state its predecessors left.
            term.key(k);
        }
        app.doEvents();
        EXPECT_EQ(window.clicks, c.clicks)
            << (c.onSave ? "on Cmdsave: " : "on List1: ") << ::testing::PrintToString(c.keys);
        window.hide();
    }
}

TEST_F(CommandButtonTest, AnAccessKeyMovesTheFocusToItsButton) {
    w.show();
    run({Key::alt('S')});
    EXPECT_TRUE(w.Cmdsave.hasFocus());
}

TEST_F(CommandButtonTest, TheMouseClicksAndFocuses) {
    w.show();
    // Row 8, column 3 lies on Cmdsave's face; column 42 below lies on Cmddelete, which starts at
    // column 40.
    term.click(8, 3);
    app.doEvents();
    EXPECT_EQ(w.clicks, "save ");
    EXPECT_TRUE(w.Cmdsave.hasFocus());
    term.click(8, 42);  // disabled
    app.doEvents();
    EXPECT_EQ(w.clicks, "save ");
    EXPECT_TRUE(w.Cmdsave.hasFocus());
}

TEST_F(CommandButtonTest, ADisabledDefaultButtonDoesNotClick) {
    // The focus is on the list, so Enter could only have reached the default button, and that one
    // is now disabled.
    w.Cmdopen.setEnabled(false);
    w.show();
    EXPECT_EQ(run({Key::enter}), "");
}

TEST_F(CommandButtonTest, AButtonDisabledWhileFocusedNoLongerClicks) {
    // Replaces the handler the window's constructor set. The button disables itself in the middle
    // of its own click, while the Space behind the Enter is still waiting in the queue.
    w.Cmdsave.Click = [this] {
        w.clicks += "save ";
        w.Cmdsave.setEnabled(false);  // one save only
    };
    w.show();
    w.setFocus(w.Cmdsave);
    EXPECT_EQ(run({Key::enter, Key::space}), "save ");
    // Enter finds no button to press now but the window's default one.
    EXPECT_EQ(run({Key::enter}), "save open ");
}

TEST_F(CommandButtonTest, AButtonHiddenWhileFocusedNoLongerClicks) {
    w.show();
    w.setFocus(w.Cmdsave);
    // Space is the key to try here, because Enter would go on to the default button and click
    // that.
    w.Cmdsave.setVisible(false);
    EXPECT_EQ(run({Key::space}), "");
}

struct LookCase {
    const char* name;
    bool focused, enabled, threeD;
    // Text, foreground and background of the button's cells, one character a cell, with colours as
    // hex digits: E is 14.
    Grids grids;
};

// The caption and the marks in the Command Button colour (14 here), its access key in the
// AccessKey colour (4), whatever the button's own ForeColor (0).
TEST_F(CommandButtonTest, Look) {
    // With the shadow on, the face has 9 of the 10 columns and "Save" starts at (9 - 4) / 2 = 2,
    // rounded down. Flat, the face is 10 wide and it starts at 3. The 4 of the access key moves
    // with it. The shadow is drawn in 0 on the window's 7.
    const std::vector<LookCase> cases = {
        {"plain",
         false,
         true,
         true,
         {{"  Save   ▄", " ▀▀▀▀▀▀▀▀▀"},
          {"EE4EEEEEE0", "0000000000"},
          {"6666666667", "7777777777"}}},
        {"focused",
         true,
         true,
         true,
         {{" ►Save◄  ▄", " ▀▀▀▀▀▀▀▀▀"},
          {"EE4EEEEEE0", "0000000000"},
          {"6666666667", "7777777777"}}},
        {"disabled",
         false,
         false,
         true,
         {{"  Save   ▄", " ▀▀▀▀▀▀▀▀▀"},
          {"8888888880", "0000000000"},
          {"6666666667", "7777777777"}}},
        {"flat",
         false,
         true,
         false,
         {{"   Save   ", "          "},
          {"EEE4EEEEEE", "EEEEEEEEEE"},
          {"6666666666", "6666666666"}}},
    };
    app.setSetting(Setting::commandButtonFg, 14);
    for (const LookCase& c : cases) {
        // The setting is a number: -1 turns the shadow on, 0 turns it off.
        app.setSetting(Setting::threeD, c.threeD ? -1 : 0);
        ButtonWindow window(app);
        window.Cmdsave.setEnabled(c.enabled);
        window.show();
        if (c.focused) {
            window.setFocus(window.Cmdsave);
        }
        app.doEvents();
        EXPECT_EQ(gridsAt(term, 8, 1, 2, 10), c.grids) << c.name;
        window.hide();
    }
}

// A list to hold the focus, and one button of the width under test at row 2, column 2.
class WidthWindow : public Window {
public:
    // The button is 2 rows high, which leaves the second row for the shadow.
    WidthWindow(Application& app, int width, const std::string& caption)
        : Window(app, "frmWidth", {0, 0, 25, 80}, Border::none, ""),
          List1(*this, "List1", {10, 2, 3, 10}),
          Cmdtest(*this, "Cmdtest", {2, 2, 2, width}, caption) {
        setColors(0, 7);
        Cmdtest.setColors(0, 6);
        designDone();
    }
    ListBox List1;
    CommandButton Cmdtest;
};

// Whatever the width, the caption stands whole on the face, unfocused or focused, flat or on
// its shadow: the focus marks stand in free cells beside it, and where the face has none to
// spare, the caption stands in reversed colours.
TEST(CommandButtonWidths, NoMarkOrShadowCoversTheCaption) {
    // Thirteen letters, enough to fill the widest button tried. There is no & among them, so no
    // letter takes the access key colour and the caption can be compared with a single repeated
    // digit.
    const std::string letters = "EDITHEADERXYZ";
    HeadlessBackend term;
    Application app(term);
    app.setSetting(Setting::commandButtonFg, 14);
    const char textFg = 'E';  // the Command Button colour: captions and marks
    for (int width = 4; width <= 13; ++width) {
        // These lengths leave no cell, one cell and two cells free in the button's full width.
        for (int len : {width, width - 1, width - 2}) {
            for (bool threeD : {true, false}) {
                app.setSetting(Setting::threeD, threeD ? -1 : 0);
                for (bool focused : {false, true}) {
                    std::string caption = letters.substr(0, len);
                    WidthWindow w(app, width, caption);
                    w.show();
                    if (focused) {
                        w.setFocus(w.Cmdtest);
                    }
                    app.doEvents();
                    std::string shown = (threeD ? "3-D " : "flat ") + std::to_string(width) +
                                        " wide, " + caption + (focused ? ", focused" : "");
                    std::string face = textAt(term, 2, 2, width);
                    int col = columnOf(term, 2, caption);  // nothing else stands on row 2
                    // These two stop the test on failure, since the reads below start from col and
                    // would mean nothing without it.
                    ASSERT_GE(col, 2) << shown << ": " << face;
                    ASSERT_LE(col + len, 2 + width) << shown << ": " << face;
                    std::string captionFg = fgAt(term, 2, col, len);
                    // When the caption starts at the button's left edge, this reads the window's
                    // blank cell beside it, which counts as no mark.
                    bool marks = focused && textAt(term, 2, col - 1, 1) == "►";
                    bool reversed = focused && !marks;
                    if (marks) {
                        EXPECT_EQ(textAt(term, 2, col + len, 1), "◄") << shown;
                        EXPECT_EQ(fgAt(term, 2, col - 1, 1), std::string(1, textFg)) << shown;
                    } else {
                        EXPECT_EQ(face.find("►"), std::string::npos) << shown;
                        EXPECT_EQ(face.find("◄"), std::string::npos) << shown;
                    }
                    // Reversed means that the two colours change places: 6 on E instead of E on 6.
                    EXPECT_EQ(captionFg, std::string(len, reversed ? '6' : textFg)) << shown;
                    EXPECT_EQ(bgAt(term, 2, col, len), std::string(len, reversed ? textFg : '6'))
                        << shown;
                    // Marks wherever two cells are free beside the caption.
                    int face3D = threeD && width - 1 >= len ? width - 1 : width;
                    // The shadow takes a column only if the caption still fits in the rest. At
                    // width 13 with 11 letters the 3-D face is 12 wide, too narrow for 11 + 2, so
                    // there are no marks; flat it is 13 and they fit. With the lengths tried here,
                    // marks thus appear only on flat buttons; Look covers them beside a shadow.
                    EXPECT_EQ(marks, focused && len + 2 <= face3D) << shown;
                    w.hide();
                }
            }
        }
    }
}

TEST(CommandButtonWidths, FocusedCaptionsThatFillTheirFace) {
    struct Case {
        int width;
        const char* caption;
        bool threeD;
        Grids grids;
    };
    // "Back" needs 4 + 2 = 6 cells and just fits with its marks. "Abort" would need 7, so it is
    // reversed: its access key keeps colour 4 but stands on E, and the free cell after the caption
    // keeps the normal colours.
    const std::vector<Case> cases = {
        // The files window's Edit Header: one free cell only, so the caption stands reversed.
        {13,
         "Edit Header",
         true,
         {{"Edit Header ▄", " ▀▀▀▀▀▀▀▀▀▀▀▀"},
          {"66666666666E0", "0000000000000"},
          {"EEEEEEEEEEE67", "7777777777777"}}},
        // Too wide for the shadow's column: the face takes it, the shadow keeps its row.
        {4, "Quit", true, {{"Quit", " ▀▀▀"}, {"6666", "0000"}, {"EEEE", "7777"}}},
        {6, "Back", false, {{"►Back◄", "      "}, {"EEEEEE", "EEEEEE"}, {"666666", "666666"}}},
        {6, "&Abort", false, {{"Abort ", "      "}, {"46666E", "EEEEEE"}, {"EEEEE6", "666666"}}},
    };
    HeadlessBackend term;
    Application app(term);
    app.setSetting(Setting::commandButtonFg, 14);
    for (const Case& c : cases) {
        app.setSetting(Setting::threeD, c.threeD ? -1 : 0);
        WidthWindow w(app, c.width, c.caption);
        w.show();
        // All the cases are focused, because marks and reversed colours appear only then.
        w.setFocus(w.Cmdtest);
        app.doEvents();
        EXPECT_EQ(gridsAt(term, 2, 2, 2, c.width), c.grids) << c.caption;
        w.hide();
    }
}

}  // namespace
}  // namespace ui::testing
