/*
 * Checks how a popup shares keys, mouse and screen with the windows of its application. A probe
 * popup logs what reaches it, and the fixture places it on an owner window beside a second window.
 * The tests queue input on the headless backend, let doEvents deliver it, then compare the log,
 * the lists' selection and the painted cells. Others open, hide or destroy things directly to see
 * when the application's single popup slot is emptied.
 */
#include "ui/forms/Popup.h"

#include <gtest/gtest.h>

#include <string>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/Canvas.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/MessageBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A popup of three cells at a place of its own; it takes the keys 'x' and Esc and presses on
// its cells, and notes what it saw.
class Probe : public Popup {
public:
    Probe(Window& owner, Rect at, char32_t ch) : Popup(owner), at_(at), ch_(ch) {}
    void paint(Screen& screen, const ScreenSettings&) const override {
        Canvas(screen, at_).fill(ch_, 15, 4);
    }
    // The return value decides where the key goes next: true ends its way here, false hands it on
    // to the window. That is how Down can move the owner's list while the popup is open.
    bool handleKey(Key key) override {
        if (key == Key::character('x')) {
            log += "x ";
            return true;
        }
        if (key == Key::esc) {
            close();
            return true;
        }
        return false;
    }
    bool handleMouse(const MouseEvent& ev) override {
        // The rectangle is in screen coordinates, the same ones paint fills, so a press outside it
        // is refused and goes on to the window under the pointer.
        if (ev.kind == MouseEvent::Kind::press && at_.contains(ev.row, ev.col)) {
            log += "press ";
            return true;
        }
        return false;
    }
    void closed() override { log += "closed "; }
    std::string log;

private:
    Rect at_;
    char32_t ch_;
};

class ListPane : public Window {
public:
    ListPane(Application& app, const std::string& name, Rect rect)
        : Window(app, name, rect, Border::single, name), List1(*this, "List1", {0, 0, 5, 20}) {
        setColors(0, 7);
        designDone();
        for (const char* line : {"xa", "xb", "xc"}) {
            List1.AddItem(line);
        }
    }
    ListBox List1;
};

class PopupSlot : public ::testing::Test {
protected:
    // Declaration order matters: the application is built on the backend, the windows on the
    // application and the probe on its owner, and destruction runs the other way round.
    HeadlessBackend term;
    Application app{term};
    ListPane other{app, "Other", {12, 40, 8, 30}};
    ListPane owner{app, "Owner", {2, 2, 8, 30}};
    // Reaches beyond its window, over the other one.
    Probe probe{owner, {8, 28, 1, 20}, U'#'};
};

TEST_F(PopupSlot, SeesTheKeysFirstAndLeavesTheRestToTheWindow) {
    other.show();
    owner.show();
    probe.open();
    // The first x is logged by the popup, Down selects "xa" in the list, Esc closes the popup, and
    // the last x moves the list on to "xb".
    term.keys({Key::character('x'), Key::down, Key::esc, Key::character('x')});
    app.doEvents();
    EXPECT_EQ(probe.log, "x closed ");
    EXPECT_FALSE(probe.isOpen());
    // Down went on to the list; the last x too, once the popup had gone: the next line with x.
    EXPECT_EQ(owner.List1.Text(), "xb");
}

TEST_F(PopupSlot, IsPaintedOverEveryWindowAndGoesWhenClosed) {
    other.show();
    owner.show();
    app.doEvents();
    Grids without = wholeScreen(term);
    probe.open();
    app.doEvents();
    EXPECT_EQ(textAt(term, 8, 28, 20), std::string(20, '#'));
    // One hex digit stands for each cell, so foreground 15 reads as F and background 4 as 4.
    EXPECT_EQ(fgAt(term, 8, 28, 20) + bgAt(term, 8, 28, 20),
              "FFFFFFFFFFFFFFFFFFFF" + std::string(20, '4'));
    probe.close();
    app.doEvents();
    EXPECT_EQ(wholeScreen(term), without);
}

TEST_F(PopupSlot, SeesTheMouseFirstAnywhere) {
    other.show();
    owner.show();
    probe.open();
    term.click(8, 45)  // the popup, over the other window
        .click(3, 3);  // the owner's list: the popup passes it on
    app.doEvents();
    EXPECT_EQ(probe.log, "press ");
    EXPECT_EQ(other.List1.ListIndex(), -1);
    EXPECT_EQ(owner.List1.ListIndex(), 0);
}

TEST_F(PopupSlot, HoldsOneAtATime) {
    Probe second(owner, {0, 0, 1, 3}, U'@');
    owner.show();
    probe.open();
    second.open();
    // Opening the second popup closes the first by itself, and the first is told through closed().
    EXPECT_EQ(probe.log, "closed ");
    EXPECT_TRUE(second.isOpen());
    EXPECT_EQ(app.popup(), &second);
}

TEST_F(PopupSlot, ClosesWhenItsWindowHidesOrAnotherIsShown) {
    owner.show();
    probe.open();
    owner.hide();
    EXPECT_EQ(probe.log, "closed ");
    owner.show();
    probe.open();
    other.show();
    EXPECT_EQ(probe.log, "closed closed ");
    EXPECT_EQ(app.popup(), nullptr);
}

TEST_F(PopupSlot, APopupThatGoesLeavesTheSlot) {
    owner.show();
    {
        // Destroyed while still open. The slot must be empty afterwards, and the Down that follows
        // must reach the list.
        Probe passing(owner, {0, 0, 1, 3}, U'@');
        passing.open();
    }
    EXPECT_EQ(app.popup(), nullptr);
    term.key(Key::down);
    app.doEvents();
    EXPECT_EQ(owner.List1.ListIndex(), 0);
}

TEST_F(PopupSlot, StaysOpenAndQuietUnderAModalBox) {
    owner.show();
    probe.open();
    app.doEvents();
    Grids before = wholeScreen(term);
    // Queued before the box opens, so the box's own loop takes both keys: x never gets to the
    // popup's log, and Enter answers OK.
    term.keys({Key::character('x'), Key::enter});
    EXPECT_EQ(MsgBox(app, "Wait", MsgBoxButtons::ok, "MORAK"), MsgBoxResult::ok);
    EXPECT_TRUE(probe.isOpen());
    EXPECT_EQ(probe.log, "");
    app.refresh();
    EXPECT_EQ(wholeScreen(term), before);
}

}  // namespace
}  // namespace ui::testing
