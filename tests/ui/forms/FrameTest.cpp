/*
 * Checks a frame that holds an array of picture boxes: how it is drawn, how the cells' events
 * carry their index, and how hiding or disabling the frame affects what it holds. The cells share
 * one set of handlers on the array, which write the event and the index to a log. The fixture
 * shows the window and clears that log first, so each test starts with the focus on List1 and sees
 * only its own events.
 */
#include "ui/forms/Frame.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/ControlArray.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/PictureBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A list, then a frame at row 2, column 30 of the client area (4 x 10) holding four cells of 1 x 2
// in a row, cell k in background colour k + 1, then a button. Only cell 2 is a tab stop. The
// cells come with their array, so they stand between the frame and the button in tab order.
class FramedWindow : public Window {
public:
    explicit FramedWindow(Application& app)
        : Window(app, "frmFramed", {0, 0, 25, 80}, Border::none, ""),
          List1(*this, "List1", {2, 2, 5, 20}),
          fraCells(*this, "fraCells", {2, 30, 4, 10}, "&Cells"),
          picCell(*this, "picCell", 4,
                  [](int k) {
                      // Relative to the inside of the frame once the cell is put in it. That
                      // inside starts at row 3, column 31 of the screen, so cell 2, at column 4,
                      // appears at column 35.
                      return Rect{0, 2 * k, 1, 2};
                  }),
          Cmdok(*this, "Cmdok", {10, 2, 2, 8}, "OK") {
        setColors(0, 7);
        for (int k = 0; k < 4; ++k) {
            PictureBox& cell = picCell[k];
            cell.setContainer(fraCells);
            cell.setBackColor(k + 1);
            // A cell that is not a tab stop can still take the focus from the mouse, which the
            // event test relies on.
            cell.setTabStop(k == 2);
        }
        designDone();
        picCell.Click = [this](int i) { log += "Click(" + std::to_string(i) + ") "; };
        picCell.DblClick = [this](int i) { log += "DblClick(" + std::to_string(i) + ") "; };
        picCell.GotFocus = [this](int i) { log += "GotFocus(" + std::to_string(i) + ") "; };
        picCell.LostFocus = [this](int i) { log += "LostFocus(" + std::to_string(i) + ") "; };
        picCell.KeyDown = [this](int i, int code) {
            log += "KeyDown(" + std::to_string(i) + "," + std::to_string(code) + ") ";
        };
        picCell.KeyPress = [this](int i, int& ascii) {
            log += "KeyPress(" + std::to_string(i) + "," + std::to_string(ascii) + ") ";
        };
    }
    ListBox List1;
    Frame fraCells;
    ControlArray<PictureBox> picCell;
    CommandButton Cmdok;
    std::string log;
};

class FrameTest : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
    FramedWindow w{app};

    void SetUp() override {
        w.show();
        app.doEvents();
        w.log.clear();
    }
};

TEST_F(FrameTest, ACaptionOnItsBorderAndWhatItHoldsInsideIt) {
    // The colours 1 to 4 fill two cells each, inside a border in the window's 7. The lone 4 in the
    // foreground is the access key, the C of the caption.
    Grids expected{{"┌ Cells ─┐",  //
                    "│12345678│",  //
                    "│        │",  //
                    "└────────┘"},
                   {"0040000000",  //
                    "0000000000",  //
                    "0000000000",  //
                    "0000000000"},
                   {"7777777777",  //
                    "7112233447",  //
                    "7777777777",  //
                    "7777777777"}};
    for (int k = 0; k < 4; ++k) {
        // Two digits fill a cell exactly: cell 0 prints "12", cell 3 "78".
        w.picCell[k].Print(std::to_string(2 * k + 1) + std::to_string(2 * k + 2));
    }
    app.doEvents();
    EXPECT_EQ(gridsAt(term, 2, 30, 4, 10), expected);
}

TEST_F(FrameTest, ElementsCarryTheirIndexAndTheArrayItsName) {
    EXPECT_EQ(w.picCell.count(), 4);
    // The new element takes the next free index. That makes 5 the first one out of range below.
    PictureBox& more = w.picCell.add({2, 0, 1, 2});
    EXPECT_EQ(more.Index(), 4);
    EXPECT_EQ(w.picCell.count(), 5);
    // The elements share one name, and looking it up gives the first of them.
    EXPECT_EQ(w.find("picCell"), &w.picCell[0]);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w.picCell[k].Index(), k);
        EXPECT_EQ(w.picCell[k].name(), "picCell");
    }
    EXPECT_EQ(w.List1.Index(), -1);
    EXPECT_THROW((void)w.picCell[5], std::out_of_range);
    EXPECT_THROW((void)w.picCell[-1], std::out_of_range);
}

TEST_F(FrameTest, EventsOfAnElementComeWithItsIndex) {
    term.click(3, 35);  // the third cell: the frame's inside starts at row 3, column 31
    app.doEvents();
    EXPECT_EQ(w.log, "GotFocus(2) Click(2) ");
    w.log.clear();
    // Right has a KeyDown but no KeyPress. The letter has both: KeyDown gives 88, the code of the
    // capital, and KeyPress 120, the character typed. Tab only moves the focus, here out of cell
    // 2, and logs no key.
    term.keys({Key::right, Key::character('x'), Key::tab});
    term.doubleClick(3, 31);
    app.doEvents();
    EXPECT_EQ(w.log,
              "KeyDown(2,39) KeyDown(2,88) KeyPress(2,120) LostFocus(2) GotFocus(0) Click(0) "
              "DblClick(0) ");
}

TEST_F(FrameTest, TabStopsOnlyAtTheCellsThatAreTabStops) {
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        // Noted before Tab is pressed, so the first entry is the control focused at the start.
        // Index is -1 outside an array, and then no number is added.
        Control* c = w.activeControl();
        order.push_back(c->name() + (c->Index() >= 0 ? std::to_string(c->Index()) : ""));
        term.key(Key::tab);
        app.doEvents();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"List1", "picCell2", "Cmdok"}));
}

TEST_F(FrameTest, ItsAccessKeyGoesToTheCellThatIsATabStop) {
    term.key(Key::alt('C'));
    app.doEvents();
    EXPECT_EQ(w.activeControl(), &w.picCell[2]);
    // Moving the tab stop from cell 2 to cell 1 shows that the access key looks for the stop each
    // time and does not go to a fixed cell.
    w.picCell[2].setTabStop(false);
    w.picCell[1].setTabStop(true);
    w.setFocus(w.List1);
    term.key(Key::alt('C'));
    app.doEvents();
    EXPECT_EQ(w.activeControl(), &w.picCell[1]);
}

TEST_F(FrameTest, HidingTheFrameHidesWhatItHolds) {
    w.fraCells.setVisible(false);
    app.doEvents();
    EXPECT_EQ(textAt(term, 2, 30, 10), std::string(10, ' '));
    EXPECT_EQ(bgAt(term, 3, 30, 10), std::string(10, '7'));
    EXPECT_FALSE(w.picCell[2].shown());
    EXPECT_TRUE(w.picCell[2].visible());  // its own property is unchanged
    // The click and the access key would each have logged a GotFocus. Tab then goes from List1
    // straight to Cmdok, past cell 2.
    term.click(3, 35).key(Key::alt('C')).key(Key::tab);
    app.doEvents();
    EXPECT_EQ(w.log, "");
    EXPECT_EQ(w.activeControl(), &w.Cmdok);  // the tab passed the hidden cell
    w.fraCells.setVisible(true);
    app.doEvents();
    EXPECT_EQ(bgAt(term, 3, 31, 8), "11223344");
}

TEST_F(FrameTest, ADisabledFrameDisablesWhatItHolds) {
    w.fraCells.setEnabled(false);
    app.doEvents();
    // The 7 cells are the caption with a blank on either side. A disabled frame draws its access
    // key in 8 as well, not in 4.
    EXPECT_EQ(fgAt(term, 2, 31, 7), "8888888");  // the caption, access key and all
    // Cell 2 is itself still enabled; it is the frame around it that keeps the click and the
    // access key from reaching it.
    term.click(3, 35).key(Key::alt('C'));
    app.doEvents();
    EXPECT_EQ(w.log, "");
    EXPECT_EQ(w.activeControl(), &w.List1);
}

}  // namespace
}  // namespace ui::testing
