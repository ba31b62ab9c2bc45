/*
 * Compares a painted window cell by cell with an expected picture, then checks how little is sent
 * to the backend when it is painted again. Both tests use one framed window with a label and a
 * button. The picture is held as three grids of equal size: characters, foreground and background,
 * the colours as one hex digit per cell.
 */
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A framed window of 6 x 16 at row 2, column 4, with a label and a button.
class BoxWindow : public Window {
public:
    explicit BoxWindow(Application& app)
        : Window(app, "frmBox", {2, 4, 6, 16}, Border::single, "Box"),
          Label1(*this, "Label1", {0, 1, 1, 12}, "&Label"),
          Cmdok(*this, "Cmdok", {2, 3, 2, 8}, "OK") {
        setColors(0, 7);
        Label1.setColors(1, 7);
        Cmdok.setColors(0, 6);
        designDone();
    }
    Label Label1;
    CommandButton Cmdok;
};

TEST(WindowLook, AFramedWindowOnTheDesktop) {
    HeadlessBackend term;
    Application app(term);
    BoxWindow w(app);
    w.show();
    app.doEvents();
    // Rows 1 to 9, columns 2 to 22: the desktop, the window and its shadow.
    Grids expected{{"░░░░░░░░░░░░░░░░░░░░░",  //
                    "░░┌──── Box ─────┐░░░",  //
                    "░░│ Label        │░░░",  //
                    "░░│              │░░░",  //
                    "░░│    ►OK◄  ▄   │░░░",  //
                    "░░│    ▀▀▀▀▀▀▀   │░░░",  //
                    "░░└──────────────┘░░░",  //
                    "░░░░░░░░░░░░░░░░░░░░░",  //
                    "░░░░░░░░░░░░░░░░░░░░░"},
                   {"777777777777777777777",  //
                    "7711111FFFFF111111777",  //
                    "771041111111111101887",  //
                    "771000000000000001887",  //
                    "771000000000000001887",  //
                    "771000000000000001887",  //
                    "771111111111111111887",  //
                    "777788888888888888887",  //
                    "777777777777777777777"},
                   {"111111111111111111111",  //
                    "117777711111777777111",  //
                    "117777777777777777001",  //
                    "117777777777777777001",  //
                    "117777666666677777001",  //
                    "117777777777777777001",  //
                    "117777777777777777001",  //
                    "111100000000000000001",  //
                    "111111111111111111111"}};
    EXPECT_EQ(gridsAt(term, 1, 2, 9, 21), expected);
}

TEST(WindowLook, AnUnchangedRepaintPushesNothing) {
    HeadlessBackend term;
    Application app(term);
    BoxWindow w(app);
    w.show();
    app.doEvents();
    std::int64_t pushed = term.cellsPushed();
    // The same caption, a hide and show, and a forced repaint end in the same cells as before, so
    // not one is pushed.
    w.Label1.setCaption("&Label");
    w.hide();
    w.show();
    app.invalidate();
    app.doEvents();
    EXPECT_EQ(term.cellsPushed(), pushed);
    w.Label1.setCaption("&Lab");
    app.doEvents();
    // "Label" becomes "Lab": only the cells of the e and the l change, to blanks.
    EXPECT_EQ(term.cellsPushed(), pushed + 2);
}

}  // namespace
}  // namespace ui::testing
