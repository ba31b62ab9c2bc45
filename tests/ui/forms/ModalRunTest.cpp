/*
 * Checks that a modal run, by MsgBox or Application::runModal, takes all input while it lasts and
 * afterwards puts back the screen, window order, focus and cursor. The usual path is to show some
 * Panes, paint them with doEvents, take a snapshot of the whole screen, queue the input, run, and
 * compare. The painting has to come before the snapshot, or the comparison would start from a
 * stale screen. Pane records its handlers in a log, and Dialog supplies a button whose handler
 * disturbs the windows or ends the run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/MenuBar.h"
#include "ui/forms/MessageBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A framed window with a menu, a list and a button.
class Pane : public Window {
public:
    Pane(Application& app, const std::string& name, Rect rect)
        : Window(app, name, rect, Border::single, name),
          bar(*this),
          List1(*this, "List1", {1, 0, 6, 20}),
          Cmdgo(*this, "Cmdgo", {8, 0, 2, 8}, "&Go") {
        setColors(0, 7);
        List1.setColors(0, 3);
        Menu& file = bar.addMenu("mnufile", "&File");
        // Each handler appends to the log, so an empty log proves that no menu item or button of
        // the pane was triggered.
        bar.addItem(file, "mnuopen", "&Open").Click = [this] { log += "open "; };
        bar.addItem(file, "mnusave", "&Save").Click = [this] { log += "save "; };
        designDone();
        for (const char* line : {"one", "two", "three", "four"}) {
            List1.AddItem(line);
        }
        Cmdgo.Click = [this] { log += "go "; };
    }
    MenuBar bar;
    ListBox List1;
    CommandButton Cmdgo;
    std::string log;
};

// Needed because a shade character is several bytes in UTF-8, and std::string can only repeat a
// single char.
std::string repeatText(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Each row gets its own letter and colours, from B in row 1 to Z in row 25. Printing 79 characters
// stops short of the last column, so no row wraps or scrolls the screen.
void directOutput(Screen& s) {
    for (int r = 1; r <= 25; ++r) {
        s.color(r % 16, (r * 5) % 8);
        s.locate(r, 1);
        s.print(std::string(79, static_cast<char>('A' + r % 26)));
    }
    s.locate(20, 10);
    s.showCursor(true);
}

// setUp runs once both panes exist and before the snapshot, so whatever it leaves on the screen is
// what the box must restore.
struct BeneathCase {
    const char* name;
    std::function<void(Application&, Pane& back, Pane& front)> setUp;
};

// Whatever a box stands on, what the screen showed, the cursor, the windows' order and focus,
// and an open menu are as they were once it is answered; the keys while it waits go to the box
// alone.
TEST(ModalRun, TheBoxPutsBackWhatLayBeneath) {
    const std::vector<BeneathCase> cases = {
        {"over a window",
         [](Application&, Pane& back, Pane& front) {
             back.show();
             front.show();
             front.List1.setListIndex(2);
         }},
        {"over direct output",
         [](Application& app, Pane& back, Pane&) {
             // The pane is really painted before it is hidden, so the direct output replaces a
             // window and not just an empty desktop.
             back.show();
             app.doEvents();
             app.hideAll();
             directOutput(app.screen());
         }},
        {"over an open menu",
         [](Application&, Pane& back, Pane& front) {
             back.show();
             front.show();
             front.bar.open(0, true);
         }},
    };
    for (const BeneathCase& c : cases) {
        HeadlessBackend term;
        Application app(term);
        Pane back(app, "Back", {1, 1, 14, 30});
        Pane front(app, "Front", {6, 20, 14, 30});
        c.setUp(app, back, front);
        app.doEvents();
        Grids before = wholeScreen(term);
        const bool cursor = term.cursorVisible();
        const int cursorRow = term.cursorRow(), cursorCol = term.cursorCol();
        Window* active = app.activeWindow();
        const int title = front.bar.activeTitle(), frontLine = front.List1.ListIndex();
        int boxRow = -1;
        // Down moves the box from Yes to No. In the first case it would move the list from 2 to 3
        // if it got through, and Alt+F would reach the File menu; the later checks on the list,
        // the menu title and the log would show it.
        term.keys({Key::down, Key::alt('F'), Key::f10})  // the box's, not the menu's or list's
            .then([&] { boxRow = rowHolding(term, " Question "); })
            .key(Key::enter);
        MsgBoxResult answer = MsgBox(app, "Go on?", MsgBoxButtons::yesNo, "Question");
        EXPECT_EQ(answer, MsgBoxResult::no) << c.name;  // Down moved to No
        EXPECT_GE(boxRow, 0) << c.name;
        EXPECT_EQ(wholeScreen(term), before) << c.name;
        EXPECT_EQ(term.cursorVisible(), cursor) << c.name;
        EXPECT_EQ(term.cursorRow(), cursorRow) << c.name;
        EXPECT_EQ(term.cursorCol(), cursorCol) << c.name;
        EXPECT_EQ(app.activeWindow(), active) << c.name;
        EXPECT_EQ(front.bar.activeTitle(), title) << c.name;
        EXPECT_EQ(front.List1.ListIndex(), frontLine) << c.name;
        EXPECT_EQ(front.log + back.log, "") << c.name;
        EXPECT_TRUE(term.scriptDone()) << c.name;
    }
}

// Hiding the last shown window gives the screen to direct output at once: a box asked next
// stands on the desktop, with nothing of the window around it, and leaves the desktop behind.
TEST(ModalRun, ABoxAfterTheLastWindowIsHiddenStandsOnTheDesktop) {
    HeadlessBackend term;
    Application app(term);
    Pane back(app, "Back", {1, 1, 14, 30});
    back.show();
    app.doEvents();
    // No doEvents follows, on purpose: the hide itself has to give the screen back before the box
    // is drawn.
    back.hide();
    std::string around;
    // Rows 1 and 14, columns 1 to 30, are where the pane's top and bottom frame stood. Two runs of
    // 30 cells make the 60 shade characters expected below.
    term.then([&] { around = term.text(1, 1, 30) + term.text(14, 1, 30); }).key(Key::enter);
    (void)MsgBox(app, "Go on?", MsgBoxButtons::ok, "Question");
    EXPECT_EQ(around, repeatText("░", 60)) << term.dump();
    EXPECT_EQ(term.text(1, 0, 80), repeatText("░", 80));
    EXPECT_EQ(term.fg(1), std::string(80, '7'));
    EXPECT_EQ(term.bg(1), std::string(80, '1'));
}

// A modal dialog whose handler reorders the windows and moves the focus beneath it.
class Dialog : public Window {
public:
    Dialog(Application& app, Pane& back)
        : Window(app, "frmDialog", {8, 10, 6, 30}, Border::single, "Dialog"),
          Cmdok(*this, "Cmdok", {1, 1, 2, 8}, "&OK"),
          back_(back) {
        setColors(0, 7);
        designDone();
        Cmdok.Click = [this] {
            back_.show();  // brought to the front
            back_.setFocus(back_.Cmdgo);
            // Inside the lambda a plain app would name the constructor's parameter, which is not
            // captured, so the member function is reached through this.
            this->app().endModal();
        };
    }
    CommandButton Cmdok;

private:
    // Not owned. The pane must outlive the dialog, which the tests ensure by declaring it first.
    Pane& back_;
};

TEST(ModalRun, TheOrderAndFocusOfTheWindowsComeBack) {
    HeadlessBackend term;
    Application app(term);
    Pane back(app, "Back", {1, 1, 14, 30});
    Pane front(app, "Front", {6, 20, 14, 30});
    back.show();
    front.show();
    app.doEvents();
    Grids before = wholeScreen(term);
    Dialog dialog(app, back);
    // Presses the dialog's only button. Its handler brings Back to the front and moves the focus
    // there to Cmdgo, and the run must undo both.
    term.key(Key::enter);
    app.runModal(dialog);
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(app.activeWindow(), &front);
    EXPECT_EQ(back.activeControl(), &back.List1);
    EXPECT_EQ(wholeScreen(term), before);
}

TEST(ModalRun, RunsNestAndTheInnerEndsFirst) {
    HeadlessBackend term;
    Application app(term);
    Pane back(app, "Back", {1, 1, 14, 30});
    back.show();
    app.doEvents();
    Grids before = wholeScreen(term);
    Dialog dialog(app, back);
    std::vector<std::string> seen;
    // Replaces the handler from the constructor. The box runs inside the dialog's own click, so
    // its run starts and ends while the dialog's is still going on.
    dialog.Cmdok.Click = [&] {
        Grids underBox = wholeScreen(term);
        seen.push_back(MsgBox(app, "Sure?", MsgBoxButtons::yesNo, "Inner") == MsgBoxResult::yes
                           ? "yes"
                           : "no");
        seen.push_back(wholeScreen(term) == underBox ? "dialog again" : "changed");
        // Called only after MsgBox has returned, so it is the dialog's run that ends here.
        app.endModal();
    };
    // Enter goes to the dialog and opens the box; the y is then taken by the box, the innermost
    // run.
    term.keys({Key::enter, Key::character('y')});
    app.runModal(dialog);
    EXPECT_EQ(seen, (std::vector<std::string>{"yes", "dialog again"}));
    EXPECT_EQ(wholeScreen(term), before);
    EXPECT_EQ(app.activeWindow(), &back);
}

TEST(ModalRun, AWindowThatHidesItselfEndsItsRun) {
    HeadlessBackend term;
    Application app(term);
    Pane back(app, "Back", {1, 1, 14, 30});
    Dialog dialog(app, back);
    // There is no endModal here: losing its window must be enough to end the run, or it would wait
    // on until the script ran out.
    dialog.Cmdok.Click = [&] { dialog.unload(); };
    term.key(Key::alt('O'));
    app.runModal(dialog);
    EXPECT_FALSE(dialog.loaded());
    EXPECT_TRUE(term.scriptDone());
}

TEST(ModalRun, AShownWindowRunModallyStandsOverTheOthersAndGoesAfterwards) {
    HeadlessBackend term;
    Application app(term);
    Pane back(app, "Back", {1, 1, 14, 30});
    Dialog dialog(app, back);
    dialog.Cmdok.Click = [&] { app.endModal(); };
    dialog.show();
    // Back covers columns 1 to 30 and the dialog 10 to 39, so they overlap, and finding the title
    // at row 8 shows that the run raised the dialog.
    back.show();  // in front of the dialog, until the dialog runs modally
    int dialogRow = -1;
    term.then([&] { dialogRow = rowHolding(term, " Dialog "); }).key(Key::enter);
    app.runModal(dialog);
    EXPECT_EQ(dialogRow, 8);
    // The dialog is hidden at the end even though it was already shown before the run.
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(app.activeWindow(), &back);
    app.refresh();
    EXPECT_EQ(rowHolding(term, " Dialog "), -1);
}

TEST(ModalRun, OnlyTheModalWindowTakesTheMouse) {
    HeadlessBackend term;
    Application app(term);
    Pane back(app, "Back", {1, 1, 14, 30});
    back.show();
    Dialog dialog(app, back);
    dialog.Cmdok.Click = [&] { app.endModal(); };
    // Back starts at row 1, column 1, so past its border and the list's own offset the first list
    // line is at row 3. The button is likewise at 8+1+1 = 10 and 10+1+1 = 12.
    term.click(3, 3)     // a line of the list beneath
        .click(10, 12);  // the dialog's button
    app.runModal(dialog);
    // -1 means that no line is selected, so the first click never reached the list.
    EXPECT_EQ(back.List1.ListIndex(), -1);
    EXPECT_TRUE(term.scriptDone());
}

TEST(ModalRun, AnExceptionStillPutsBackWhatLayBeneath) {
    HeadlessBackend term;
    Application app(term);
    Pane back(app, "Back", {1, 1, 14, 30});
    back.show();
    app.doEvents();
    Grids before = wholeScreen(term);
    term.key(Key::right);  // and then the script runs out while the box waits
    // The exception passes out through the waiting box, so the restore has to happen during
    // unwinding as well as on a normal answer.
    EXPECT_THROW((void)MsgBox(app, "Text", MsgBoxButtons::yesNo, "MORAK"), ScriptExhausted);
    EXPECT_EQ(app.activeWindow(), &back);
    app.refresh();
    EXPECT_EQ(wholeScreen(term), before);
}

}  // namespace
}  // namespace ui::testing
