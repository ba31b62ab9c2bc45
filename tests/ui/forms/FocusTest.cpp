/*
 * Checks which control of a window has the focus, and which GotFocus and LostFocus events are
 * raised as it moves by Tab, mouse, access key or code. Each control's handlers write its name
 * with + or - to one log, so a test sees the order of events as well as the final focus. Focus
 * moved by setFocus, or given by the first show, is there at once; keys and clicks wait for
 * app.doEvents().
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// Controls registered in one order, in tab order in another: Cmdc, Cmda, (Cmdd invisible),
// List1, (Cmde disabled); the label and the button without a tab stop are passed over.
class TabWindow : public Window {
public:
    explicit TabWindow(Application& app)
        : Window(app, "frmTab", {0, 0, 25, 80}, Border::none, "Tab"),
          lblName(*this, "lblName", {1, 1, 1, 10}, "&Name"),
          Cmda(*this, "Cmda", {3, 1, 2, 10}, "A"),
          List1(*this, "List1", {6, 1, 5, 20}),
          Cmdc(*this, "Cmdc", {12, 1, 2, 10}, "C"),
          Cmdd(*this, "Cmdd", {15, 1, 2, 10}, "D"),
          Cmde(*this, "Cmde", {18, 1, 2, 10}, "E"),
          Cmdf(*this, "Cmdf", {21, 1, 2, 10}, "F") {
        // The indexes differ from the order of construction, so a test fails if the window follows
        // the latter. Each control to be passed over has an index too; it is skipped for its state
        // or kind, not for lack of a place.
        lblName.setTabIndex(0);
        Cmdc.setTabIndex(1);
        Cmda.setTabIndex(2);
        Cmdd.setTabIndex(3);
        List1.setTabIndex(4);
        Cmdf.setTabIndex(5);
        Cmde.setTabIndex(6);
        Cmdd.setVisible(false);
        Cmde.setEnabled(false);
        Cmdf.setTabStop(false);
        designDone();
        // Hooked up in one loop so that a control which should not get the focus would show in the
        // log as well.
        for (Control* c : controls()) {
            c->GotFocus = [this, c] { log += c->name() + "+ "; };
            c->LostFocus = [this, c] { log += c->name() + "- "; };
        }
    }

    Label lblName;
    CommandButton Cmda;
    ListBox List1;
    CommandButton Cmdc, Cmdd, Cmde, Cmdf;
    std::string log;

    [[nodiscard]] std::string focused() const {
        return activeControl() == nullptr ? "" : activeControl()->name();
    }
};

class Focus : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
    TabWindow w{app};
};

TEST_F(Focus, TheFirstControlInTabOrderHasTheFocusAtTheFirstShow) {
    w.show();
    EXPECT_EQ(w.focused(), "Cmdc");
    EXPECT_TRUE(w.Cmdc.hasFocus());
}

TEST_F(Focus, TheFirstShowRaisesGotFocusOnTheControlThatGetsIt) {
    w.show();
    EXPECT_EQ(w.log, "Cmdc+ ");
    w.hide();
    w.show();  // it kept the focus: no event
    EXPECT_EQ(w.log, "Cmdc+ ");
    w.setFocus(w.List1);
    w.unload();
    // Drops the events of the setFocus above, leaving only what the new load raises.
    w.log.clear();
    w.show();  // a fresh load starts at the first control again
    EXPECT_EQ(w.log, "Cmdc+ ");
    EXPECT_EQ(w.focused(), "Cmdc");
}

TEST_F(Focus, AGotFocusHandlerSeesTheWindowShown) {
    bool shown = false;
    // Takes the place of the logging handler. It runs inside show(), so the flag is set without
    // pumping events.
    w.Cmdc.GotFocus = [&] { shown = w.visible() && app.activeWindow() == &w; };
    w.show();
    EXPECT_TRUE(shown);
}

struct TabCase {
    std::vector<Key> keys;
    std::string focused;
    std::string log;
};

TEST_F(Focus, TabAndShiftTabFollowTheTabOrder) {
    // Three controls are tab stops here, so a third Tab is back at Cmdc, and Shift+Tab from Cmdc
    // wraps to List1. LostFocus of the old control comes before GotFocus of the new one.
    const std::vector<TabCase> cases = {
        {{Key::tab}, "Cmda", "Cmdc- Cmda+ "},
        {{Key::tab, Key::tab}, "List1", "Cmdc- Cmda+ Cmda- List1+ "},
        {{Key::tab, Key::tab, Key::tab}, "Cmdc", "Cmdc- Cmda+ Cmda- List1+ List1- Cmdc+ "},
        {{Key::shiftTab}, "List1", "Cmdc- List1+ "},
        {{Key::shiftTab, Key::shiftTab}, "Cmda", "Cmdc- List1+ List1- Cmda+ "},
        {{Key::tab, Key::shiftTab}, "Cmdc", "Cmdc- Cmda+ Cmda- Cmdc+ "},
    };
    for (const TabCase& c : cases) {
        TabWindow window(app);
        window.show();
        window.log.clear();  // the first show's GotFocus has its own test
        for (Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        EXPECT_EQ(window.focused(), c.focused) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(window.log, c.log) << ::testing::PrintToString(c.keys);
        window.hide();
    }
}

TEST_F(Focus, AClickFocuses) {
    w.show();
    w.log.clear();
    app.doEvents();
    // Row 7 is in List1, which covers rows 6 to 10. Row 22, clicked below, is the second row of
    // Cmdf.
    term.click(7, 3);  // in List1
    app.doEvents();
    EXPECT_EQ(w.focused(), "List1");
    EXPECT_EQ(w.log, "Cmdc- List1+ ");
    term.click(22, 3);  // Cmdf has no tab stop but takes the focus from the mouse
    app.doEvents();
    EXPECT_EQ(w.focused(), "Cmdf");
}

TEST_F(Focus, AClickOnADisabledControlOrALabelLeavesTheFocus) {
    w.show();
    w.log.clear();
    // The first click hits the disabled Cmde, the second the label.
    term.click(19, 3).click(1, 2);
    app.doEvents();
    EXPECT_EQ(w.focused(), "Cmdc");
    EXPECT_EQ(w.log, "");
}

TEST_F(Focus, SetFocusMovesItAndRaisesTheEvents) {
    w.show();
    w.log.clear();
    w.setFocus(w.List1);
    EXPECT_EQ(w.focused(), "List1");
    // Focusing the control that already has the focus raises nothing, and the three calls after it
    // are ignored, so the log ends with the one move.
    w.setFocus(w.List1);
    w.setFocus(w.Cmde);  // disabled
    w.setFocus(w.Cmdd);  // invisible
    w.setFocus(w.lblName);
    EXPECT_EQ(w.focused(), "List1");
    EXPECT_EQ(w.log, "Cmdc- List1+ ");
}

TEST_F(Focus, ALabelsAccessKeyFocusesTheControlAfterIt) {
    w.show();
    term.key(Key::alt('N'));
    app.doEvents();
    EXPECT_EQ(w.focused(), "Cmdc");
    // Cmdc had the focus from the start, so the first Alt+N could not show a move; starting from
    // List1 does. "After" means by tab index: the label has 0 and Cmdc 1, although Cmda is built
    // right after the label.
    w.setFocus(w.List1);
    term.key(Key::alt('N'));
    app.doEvents();
    EXPECT_EQ(w.focused(), "Cmdc");
}

TEST_F(Focus, HidingAndShowingKeepsTheFocus) {
    w.show();
    w.setFocus(w.List1);
    w.hide();
    w.show();
    EXPECT_EQ(w.focused(), "List1");
}

TEST_F(Focus, TabOrderListsOnlyControlsThatCanTakeTheFocus) {
    std::vector<std::string> names;
    // With true only tab stops are listed; with false Cmdf joins them, at its place by tab index.
    // The label, the invisible and the disabled button are in neither list.
    for (Control* c : w.tabOrder(true)) {
        names.push_back(c->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Cmdc", "Cmda", "List1"}));
    names.clear();
    for (Control* c : w.tabOrder(false)) {
        names.push_back(c->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Cmdc", "Cmda", "List1", "Cmdf"}));
}

}  // namespace
}  // namespace ui::testing
