#include <gtest/gtest.h>

#include <string>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A window with a list of three lines and a button; a letter names it on the screen.
class Pane : public Window {
public:
    Pane(Application& app, const std::string& name, Rect rect)
        : Window(app, name, rect, Border::single, name),
          List1(*this, "List1", {0, 0, 3, 10}),
          Cmdgo(*this, "Cmdgo", {rect.height - 4, 0, 2, 8}, "&Go") {
        setColors(0, 7);
        List1.setColors(0, 3);
        designDone();
        Cmdgo.Click = [this] { ++goClicks; };
        List1.Click = [this] { ++listClicks; };
    }
    void Form_Load() override {
        for (const char* line : {"one", "two", "three"}) {
            List1.AddItem(line);
        }
    }
    ListBox List1;
    CommandButton Cmdgo;
    int goClicks = 0, listClicks = 0;
};

class WindowStack : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
    Pane back{app, "Back", {2, 2, 10, 40}};
    Pane front{app, "Front", {6, 20, 10, 40}};

    void directOutput() {
        Screen& s = app.screen();
        s.color(7, 0);
        s.cls();
        s.locate(1, 1);
        s.print("Direct output");
        s.locate(8, 30);
        s.print("in the middle");
    }
};

TEST_F(WindowStack, HideAllHidesEveryWindowAndShowAllBringsThemBackInOrder) {
    back.show();
    front.show();
    app.hideAll();
    EXPECT_FALSE(app.anyVisible());
    EXPECT_FALSE(back.visible());
    EXPECT_FALSE(front.visible());
    EXPECT_TRUE(back.loaded());
    app.showAll();
    app.doEvents();
    EXPECT_TRUE(back.visible());
    EXPECT_TRUE(front.visible());
    EXPECT_EQ(app.activeWindow(), &front);
    EXPECT_EQ(textAt(term, 6, 20, 1), "┌");  // front stands over back
}

TEST_F(WindowStack, ASecondHideAllWithNothingShownKeepsTheFirstList) {
    back.show();
    front.show();
    app.hideAll();  // an operation hides every window
    app.hideAll();  // and one within it, with nothing shown
    app.showAll();
    EXPECT_TRUE(back.visible());
    EXPECT_TRUE(front.visible());
    EXPECT_EQ(app.activeWindow(), &front);
}

TEST_F(WindowStack, NestedFlowsBringBackTheWindowsOfTheFirstHiding) {
    back.show();
    front.show();
    app.hideAll();
    front.show();  // a picker comes up over direct output
    front.hide();  // and hides itself before the operation hides everything
    app.hideAll();
    app.showAll();
    EXPECT_TRUE(back.visible());
    EXPECT_TRUE(front.visible());
    app.hideAll();  // a later flow remembers its own windows
    back.show();
    app.hideAll();
    app.showAll();
    EXPECT_TRUE(back.visible());
    EXPECT_FALSE(front.visible());
}

TEST_F(WindowStack, DirectOutputWhileEveryWindowIsHiddenIsLeftAlone) {
    back.show();
    app.doEvents();
    app.hideAll();
    directOutput();
    app.doEvents();
    Grids direct = wholeScreen(term);
    EXPECT_EQ(textAt(term, 0, 0, 14), "Direct output ");
    EXPECT_EQ(textAt(term, 2, 2, 10), "          ");  // no trace of the window
    back.List1.AddItem("four");                       // a hidden window's change does not repaint
    app.invalidate();
    app.doEvents();
    app.refresh();
    EXPECT_EQ(wholeScreen(term), direct);
}

TEST_F(WindowStack, ShowAllAfterDirectOutputRepaintsTheWholeScreen) {
    back.show();
    app.hideAll();
    directOutput();
    app.doEvents();
    app.showAll();
    app.doEvents();
    EXPECT_EQ(rowHolding(term, "Direct"), -1);
    EXPECT_EQ(rowHolding(term, "middle"), -1);
    EXPECT_EQ(textAt(term, 0, 0, 3), "░░░");
    EXPECT_EQ(textAt(term, 24, 77, 3), "░░░");
}

TEST_F(WindowStack, ShowingOneWindowAfterDirectOutputRepaintsTheWholeScreen) {
    app.hideAll();
    directOutput();
    app.doEvents();
    front.show();
    app.doEvents();
    EXPECT_EQ(rowHolding(term, "Direct"), -1);
    EXPECT_EQ(rowHolding(term, "middle"), -1);
    EXPECT_FALSE(back.visible());
}

TEST_F(WindowStack, ShowAllLeavesOutWindowsUnloadedMeanwhile) {
    back.show();
    front.show();
    app.hideAll();
    front.unload();
    app.showAll();
    EXPECT_TRUE(back.visible());
    EXPECT_FALSE(front.visible());
    EXPECT_FALSE(front.loaded());
}

TEST_F(WindowStack, ADisabledWindowTakesNoKeysOrMouse) {
    back.show();
    back.setEnabled(false);
    app.doEvents();
    term.keys({Key::down, Key::alt('G'), Key::tab, Key::enter});
    term.click(3, 4).click(9, 4);  // a line of its list, its button
    app.doEvents();
    EXPECT_EQ(back.List1.ListIndex(), -1);
    EXPECT_EQ(back.listClicks, 0);
    EXPECT_EQ(back.goClicks, 0);
    EXPECT_TRUE(back.List1.hasFocus());
    EXPECT_EQ(app.activeWindow(), nullptr);
}

TEST_F(WindowStack, AWindowShownOverADisabledOneGetsTheKeys) {
    back.show();
    back.setEnabled(false);
    front.show();
    term.keys({Key::down, Key::down});
    term.click(3, 4);  // the disabled window, where front does not cover it
    app.doEvents();
    EXPECT_EQ(front.List1.ListIndex(), 1);
    EXPECT_EQ(back.List1.ListIndex(), -1);
    EXPECT_EQ(back.listClicks, 0);
    term.key(Key::alt('G'));
    app.doEvents();
    EXPECT_EQ(front.goClicks, 1);
    EXPECT_EQ(back.goClicks, 0);

    front.hide();
    back.setEnabled(true);
    term.key(Key::down);
    app.doEvents();
    EXPECT_EQ(back.List1.ListIndex(), 0);
}

TEST_F(WindowStack, TheMouseGoesToTheFrontWindowWhereWindowsOverlap) {
    back.show();
    front.show();
    term.click(7, 22);  // the first line of front's list, over back's client area
    app.doEvents();
    EXPECT_EQ(front.List1.ListIndex(), 0);
    EXPECT_EQ(back.List1.ListIndex(), -1);
    term.click(3, 4);  // back alone: its list
    app.doEvents();
    EXPECT_EQ(back.List1.ListIndex(), 0);
}

}  // namespace
}  // namespace ui::testing

namespace ui::testing {
namespace {

// Keys typed while every window is hidden (a picture being drawn) are not lost: they wait for
// the next window, in the order they came, also when a key's own handler hides every window.
TEST_F(WindowStack, KeysTypedWhileNoWindowShowsWaitForTheNextOne) {
    back.show();
    back.setFocus(back.List1);
    int hidings = 0;
    back.List1.Click = [&] {
        if (back.List1.ListIndex() == 0) {
            ++hidings;
            app.hideAll();
            app.doEvents();  // the keys that follow come now, and wait
            app.showAll();
            app.doEvents();
        }
    };
    term.keys({Key::down, Key::down, Key::up, Key::down});
    app.doEvents();
    EXPECT_EQ(hidings, 2);
    EXPECT_EQ(back.List1.ListIndex(), 1);
    app.hideAll();
    term.keys({Key::up, Key::down, Key::down});
    app.doEvents();
    EXPECT_FALSE(back.visible());
    app.showAll();
    app.doEvents();
    EXPECT_EQ(back.List1.ListIndex(), 2);
}

}  // namespace
}  // namespace ui::testing
