/*
 * Toggles check boxes by key, access key, mouse and code, and checks their values, their Click
 * events and their look. Each window writes its events into a string, so a test compares both
 * which box was clicked and in what order. Queued keys and clicks take effect only in doEvents(),
 * and the window has to be shown first.
 */
#include "ui/forms/CheckBox.h"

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

// A list to hold the focus first, then two check boxes on rows 8 and 9 from column 1.
class CheckWindow : public Window {
public:
    explicit CheckWindow(Application& app)
        : Window(app, "frmCheck", {0, 0, 25, 80}, Border::none, ""),
          List1(*this, "List1", {1, 1, 5, 20}),
          chkThreeD(*this, "chkThreeD", {8, 1, 1, 21}, "&Three Dimensional"),
          chkShadow(*this, "chkShadow", {9, 1, 1, 17}, "Window &Shadow") {
        setColors(0, 7);
        designDone();
        // The handler reads the value after the change, so the log holds the new state.
        chkThreeD.Click = [this] { log += "3D=" + std::to_string(chkThreeD.Value()) + " "; };
        chkShadow.Click = [this] { log += "shadow=" + std::to_string(chkShadow.Value()) + " "; };
    }
    ListBox List1;
    CheckBox chkThreeD, chkShadow;
    std::string log;
};

class CheckBoxTest : public ::testing::Test {
protected:
    // The order of these members matters: the application is built on the terminal and the window
    // on the application.
    HeadlessBackend term;
    Application app{term};
    CheckWindow w{app};

    // Clears the log first, so the result holds only what these keys raised.
    std::string run(std::initializer_list<Key> keys) {
        w.log.clear();
        term.keys(keys);
        app.doEvents();
        return w.log;
    }
};

TEST_F(CheckBoxTest, KeysThatToggle) {
    struct Case {
        std::vector<Key> keys;
        std::string log;
        int threeD, shadow;
    };
    // Alt with the underlined letter toggles a box from wherever the focus is, while Space acts
    // only on the control that has it. Enter and ordinary letters toggle nothing.
    const std::vector<Case> cases = {
        {{Key::tab, Key::space}, "3D=1 ", 1, 0},
        {{Key::tab, Key::space, Key::space}, "3D=1 3D=0 ", 0, 0},
        {{Key::tab, Key::tab, Key::space}, "shadow=1 ", 0, 1},
        {{Key::tab, Key::enter, Key::character('x')}, "", 0, 0},
        {{Key::alt('S')}, "shadow=1 ", 0, 1},
        {{Key::alt('T'), Key::alt('T')}, "3D=1 3D=0 ", 0, 0},
        {{Key::space}, "", 0, 0},  // the list has the focus
    };
    for (const Case& c : cases) {
        // A new window for each case starts with both boxes clear and the focus on the list.
        CheckWindow window(app);
        window.show();
        for (Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        std::string input = ::testing::PrintToString(c.keys);
        EXPECT_EQ(window.log, c.log) << input;
        EXPECT_EQ(window.chkThreeD.Value(), c.threeD) << input;
        EXPECT_EQ(window.chkShadow.Value(), c.shadow) << input;
        window.hide();
    }
}

TEST_F(CheckBoxTest, TheAccessKeyTakesTheFocus) {
    w.show();
    EXPECT_EQ(run({Key::alt('S')}), "shadow=1 ");
    EXPECT_EQ(w.activeControl(), &w.chkShadow);
}

TEST_F(CheckBoxTest, SettingTheValueRaisesClickWhenItChanges) {
    w.show();
    // Four calls give three events, as the second sets the value already there. The -1 is stored
    // as 1.
    w.chkThreeD.setValue(1);
    w.chkThreeD.setValue(1);
    w.chkThreeD.setValue(0);
    w.chkShadow.setValue(-1);  // any value but 0 ticks the box
    EXPECT_EQ(w.log, "3D=1 3D=0 shadow=1 ");
    EXPECT_EQ(w.chkShadow.Value(), 1);
}

TEST_F(CheckBoxTest, AClickFocusesAndToggles) {
    w.show();
    term.click(9, 5);
    app.doEvents();
    EXPECT_EQ(w.log, "shadow=1 ");
    EXPECT_EQ(w.activeControl(), &w.chkShadow);
    // With no keys to play, this empties the log and shows that the click left no further event
    // behind.
    EXPECT_EQ(run({}), "");
    // The box is 17 wide from column 1, so column 18 is the first one outside it.
    term.click(9, 18);  // beyond the box
    app.doEvents();
    EXPECT_EQ(w.log, "");
}

TEST_F(CheckBoxTest, UnloadingTicksItAsTheDesignHadIt) {
    w.show();
    w.chkShadow.setValue(1);
    // The tick was set after the design was done, so unloading drops it.
    w.unload();
    EXPECT_EQ(w.chkShadow.Value(), 0);
}

TEST_F(CheckBoxTest, Look) {
    struct Case {
        const char* name;
        int value;
        bool focused, enabled;
        Grids grids;
    };
    // The 4 in the colour rows is the access letter S, at offset 11. Focus reverses the caption
    // from offset 4 on, leaving "[X] " as it was and the S still in 4. Disabled, the whole box is
    // in 8 and the S no longer stands out.
    const std::vector<Case> cases = {
        {"clear",
         0,
         false,
         true,
         {{"[ ] Window Shadow"}, {"00000000000400000"}, {"77777777777777777"}}},
        {"ticked",
         1,
         false,
         true,
         {{"[X] Window Shadow"}, {"00000000000400000"}, {"77777777777777777"}}},
        {"focused",
         1,
         true,
         true,
         {{"[X] Window Shadow"}, {"00007777777477777"}, {"77770000000000000"}}},
        {"disabled",
         0,
         false,
         false,
         {{"[ ] Window Shadow"}, {"88888888888888888"}, {"77777777777777777"}}},
    };
    for (const Case& c : cases) {
        CheckWindow window(app);
        // Set before the window is shown, so the first drawing already has the value.
        window.chkShadow.setValue(c.value);
        window.chkShadow.setEnabled(c.enabled);
        window.show();
        if (c.focused) {
            window.setFocus(window.chkShadow);
        }
        app.doEvents();
        EXPECT_EQ(gridsAt(term, 9, 1, 1, 17), c.grids) << c.name;
        window.hide();
    }
}

}  // namespace
}  // namespace ui::testing
