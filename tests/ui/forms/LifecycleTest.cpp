/*
 * Drives a window through load, show, hide and unload and checks what each step keeps or resets.
 * Probe counts its events and fills its list on loading, so the counts tell whether a step loaded
 * anew, while the headless terminal tells what is on the screen. Hiding keeps contents and
 * selection; unloading puts the controls back to their design, and the next show() loads again.
 * Later tests reload from inside handlers, look windows up by name, and destroy a window while its
 * application lives on.
 */
#include <gtest/gtest.h>

#include <string>

#include "FormsTestSupport.h"
#include "ui/console/Console.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A window that counts its Load and Unload events; Load fills the list.
class Probe : public Window {
public:
    // Control positions count from inside the border: with the window at 2,10 the title is on
    // screen row 2, Label1 starts at 3,12 and the first list line at 4,12, which is where the
    // tests read.
    explicit Probe(Application& app)
        : Window(app, "frmProbe", {2, 10, 14, 40}, Border::single, "Probe"),
          Label1(*this, "Label1", {0, 1, 1, 20}, "Groups"),
          List1(*this, "List1", {1, 1, 6, 30}, true),
          Cmdreload(*this, "Cmdreload", {8, 1, 2, 12}, "&Reload"),
          Cmdok(*this, "Cmdok", {8, 20, 2, 10}, "OK") {
        setColors(0, 7);
        Label1.setColors(1, 7);
        List1.setColors(0, 3);
        Cmdreload.setColors(0, 6);
        Cmdok.setColors(0, 6);
        setDefaultButton(&Cmdok);
        // What was set before this call is the design that unload() restores, such as the caption
        // Groups in colours 1 on 7.
        designDone();
        Cmdok.Click = [this] { ++okClicks; };
    }

    Label Label1;
    ListBox List1;
    CommandButton Cmdreload;
    CommandButton Cmdok;
    int loads = 0, unloads = 0, okClicks = 0;
    bool keepOpen = false;

    void Form_Load() override {
        ++loads;
        // The list is sorted, so whatever the order here the lines stand as ANSI, business, GAMES,
        // and index 2 means GAMES in the tests.
        for (const char* line : {"GAMES", "ANSI", "business"}) {
            List1.AddItem(line);
        }
    }
    void Form_Unload(bool& cancel) override {
        ++unloads;
        // A true cancel makes unload() return false and leaves the window loaded and visible; the
        // attempt has been counted all the same.
        cancel = keepOpen;
    }
};

class Lifecycle : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
    // Declared after app, so it is destroyed before the application it belongs to.
    Probe probe{app};
};

TEST_F(Lifecycle, LoadRunsFormLoadOnceAndShowsNothing) {
    probe.load();
    probe.load();
    app.doEvents();
    EXPECT_EQ(probe.loads, 1);
    EXPECT_TRUE(probe.loaded());
    EXPECT_FALSE(probe.visible());
    // A second Form_Load would have added the three lines again and made this 6.
    EXPECT_EQ(probe.List1.ListCount(), 3);
    EXPECT_EQ(rowHolding(term, "Probe"), -1);
}

TEST_F(Lifecycle, ShowLoadsFirst) {
    probe.show();
    probe.show();
    app.doEvents();
    EXPECT_EQ(probe.loads, 1);
    EXPECT_TRUE(probe.visible());
    EXPECT_EQ(rowHolding(term, " Probe "), 2);
    EXPECT_EQ(textAt(term, 4, 12, 8), "ANSI    ");
}

TEST_F(Lifecycle, HideKeepsContentsAndSelection) {
    probe.show();
    probe.List1.setListIndex(2);
    probe.Label1.setCaption("Changed");
    probe.hide();
    app.doEvents();
    EXPECT_FALSE(probe.visible());
    EXPECT_EQ(rowHolding(term, "Probe"), -1);
    probe.show();
    app.doEvents();
    EXPECT_EQ(probe.loads, 1);
    EXPECT_EQ(probe.List1.ListCount(), 3);
    EXPECT_EQ(probe.List1.Text(), "GAMES");
    EXPECT_EQ(probe.Label1.caption(), "Changed");
    EXPECT_EQ(textAt(term, 3, 12, 7), "Changed");
}

TEST_F(Lifecycle, CancelledUnloadKeepsTheWindow) {
    probe.show();
    probe.List1.setListIndex(1);
    probe.keepOpen = true;
    EXPECT_FALSE(probe.unload());
    EXPECT_EQ(probe.unloads, 1);
    EXPECT_TRUE(probe.loaded());
    EXPECT_TRUE(probe.visible());
    EXPECT_EQ(probe.List1.Text(), "business");
}

TEST_F(Lifecycle, UnloadReturnsControlsToTheirDesign) {
    probe.show();
    // Each property is first moved away from its design value, so the checks below show that
    // unload() put it back.
    probe.List1.setListIndex(0);
    probe.Label1.setCaption("Other");
    probe.Label1.setColors(14, 4);
    probe.Cmdok.setEnabled(false);
    probe.Cmdreload.setVisible(false);
    probe.setEnabled(false);
    EXPECT_TRUE(probe.unload());
    EXPECT_EQ(probe.unloads, 1);
    EXPECT_FALSE(probe.loaded());
    EXPECT_FALSE(probe.visible());
    EXPECT_TRUE(probe.enabled());
    EXPECT_EQ(probe.List1.ListCount(), 0);
    EXPECT_EQ(probe.List1.ListIndex(), -1);
    EXPECT_EQ(probe.List1.Text(), "");
    EXPECT_EQ(probe.Label1.caption(), "Groups");
    EXPECT_EQ(probe.Label1.foreColor(), 1);
    EXPECT_EQ(probe.Label1.backColor(), 7);
    EXPECT_TRUE(probe.Cmdok.enabled());
    EXPECT_TRUE(probe.Cmdreload.visible());
}

TEST_F(Lifecycle, UnloadingAWindowThatIsNotLoadedDoesNothing) {
    // True says that the window is not loaded afterwards, not that Form_Unload ran.
    EXPECT_TRUE(probe.unload());
    EXPECT_EQ(probe.unloads, 0);
}

TEST_F(Lifecycle, ShowAfterUnloadLoadsAfresh) {
    probe.show();
    probe.List1.setListIndex(2);
    ASSERT_TRUE(probe.unload());
    probe.show();
    app.doEvents();
    EXPECT_EQ(probe.loads, 2);
    EXPECT_EQ(probe.List1.ListCount(), 3);
    EXPECT_EQ(probe.List1.ListIndex(), -1);
    EXPECT_TRUE(probe.List1.hasFocus());  // the focus starts again at the first control
    EXPECT_EQ(rowHolding(term, " Probe "), 2);
}

TEST_F(Lifecycle, AHandlerMayUnloadItsOwnWindowAndShowItAgain) {
    int countAfterShow = -1;
    probe.Cmdreload.Click = [&] {
        probe.unload();
        probe.show();
        countAfterShow = probe.List1.ListCount();  // the handler goes on running
    };
    probe.show();
    probe.List1.setListIndex(1);
    // Alt+R clicks Cmdreload, whose handler replaces the showing while Down still waits in the
    // script. Down then goes to the first control of the new showing, the list, and moves it from
    // -1 to 0.
    term.key(Key::alt('R')).key(Key::down);
    app.doEvents();
    EXPECT_EQ(probe.unloads, 1);
    EXPECT_EQ(probe.loads, 2);
    EXPECT_EQ(countAfterShow, 3);
    EXPECT_TRUE(probe.visible());
    EXPECT_EQ(probe.List1.ListIndex(), 0);  // Down reached the fresh list
}

TEST_F(Lifecycle, AKeyWhoseHandlerReloadsTheWindowGoesNoFurther) {
    probe.List1.KeyPress = [&](int& key) {
        if (key == 13) {
            // The handler leaves key at 13, so it does not use the key up: it is the reload that
            // keeps Enter from going on to Cmdok.
            probe.unload();
            probe.show();
        }
    };
    probe.show();
    term.key(Key::enter);
    app.doEvents();
    EXPECT_EQ(probe.loads, 2);
    EXPECT_EQ(probe.okClicks, 0);  // the default button of the old showing saw nothing
}

TEST_F(Lifecycle, AWindowWhoseLoadUnloadsItIsNotShown) {
    struct Refusing : Probe {
        using Probe::Probe;
        void Form_Load() override {
            Probe::Form_Load();
            // This runs inside show(), which has to notice that the window is no longer loaded and
            // give up showing it.
            unload();
        }
    } refusing(app);
    refusing.show();
    app.doEvents();
    EXPECT_EQ(refusing.loads, 1);
    EXPECT_EQ(refusing.unloads, 1);
    EXPECT_FALSE(refusing.loaded());
    EXPECT_FALSE(refusing.visible());
    EXPECT_FALSE(app.anyVisible());
}

TEST_F(Lifecycle, ControlsAndWindowsAreFoundByNameWithoutRegardToCase) {
    EXPECT_EQ(&app.window("FRMPROBE"), &probe);
    EXPECT_EQ(&app.control("frmprobe", "list1"), &probe.List1);
    EXPECT_EQ(probe.find("CMDOK"), &probe.Cmdok);
    // A window's own find() answers an unknown name with null, whereas the application's lookups
    // throw UnknownName.
    EXPECT_EQ(probe.find("List2"), nullptr);
}

TEST_F(Lifecycle, ANameThatNothingHasIsAnError) {
    EXPECT_THROW((void)app.control("frmProbe", "List2"), UnknownName);
    EXPECT_THROW((void)app.control("frmOther", "List1"), UnknownName);
    EXPECT_THROW((void)app.window("frmOther"), UnknownName);
}

TEST_F(Lifecycle, TheLoopRunsUntilAHandlerEndsTheProgram) {
    probe.Cmdok.Click = [] { throw ProgramExit{3}; };
    probe.show();
    term.keys({Key::down, Key::tab, Key::tab, Key::enter});
    try {
        app.run();
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 3);
    }
    EXPECT_TRUE(term.scriptDone());
    EXPECT_EQ(probe.List1.ListIndex(), 0);
}

TEST(LifecycleRegistration, AWindowDestroyedLeavesTheApplication) {
    HeadlessBackend term;
    Application app(term);
    {
        // The inner block ends the window's life while app goes on, so the window has to take
        // itself off the application's books when it is destroyed.
        Probe probe(app);
        probe.show();
        app.doEvents();
        EXPECT_TRUE(app.anyVisible());
    }
    EXPECT_THROW((void)app.window("frmProbe"), UnknownName);
    EXPECT_FALSE(app.anyVisible());
    // The loop must find nothing left of the destroyed window to paint or to send events to.
    app.doEvents();
}

}  // namespace
}  // namespace ui::testing
