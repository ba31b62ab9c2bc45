/*
 * Checks what a PictureBox shows after Print, Cls, colour changes, clicks and unloading. The
 * fixture shows a window holding one picture box, each test changes the box, and box() then runs
 * the pending events and reads its cells back from the backend as text, foreground and background.
 */
#include "ui/forms/PictureBox.h"

#include <gtest/gtest.h>

#include <string>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A picture box of 3 x 6 at row 4, column 10, in 15 on 1.
class PictureWindow : public Window {
public:
    explicit PictureWindow(Application& app)
        : Window(app, "frmPicture", {0, 0, 25, 80}, Border::none, ""),
          picBox(*this, "picBox", {4, 10, 3, 6}) {
        setColors(0, 7);
        picBox.setColors(15, 1);
        designDone();
    }
    PictureBox picBox;
};

// The member order matters: the application is built on the backend and the window on the
// application, so each must exist before the next.
class PictureBoxTest : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
    PictureWindow w{app};

    void SetUp() override { w.show(); }
    Grids box() {
        app.doEvents();
        return gridsAt(term, 4, 10, 3, 6);
    }
};

TEST_F(PictureBoxTest, PrintWritesALineARowInTheForeColourOfTheMoment) {
    w.picBox.Print("\xDA\xBF");  // ┌┐ in code page 852
    w.picBox.setForeColor(0);
    w.picBox.Print("\xC0\xD9 and more than fits");
    EXPECT_EQ(w.picBox.CurrentY(), 2);
    // Only printed cells keep the colour they were written in: the first row has F under its two
    // characters and the current 0 after them. The second line is cut at the width of 6.
    EXPECT_EQ(box(), (Grids{{"┌┐    ", "└┘ and", "      "},
                            {"FF0000", "000000", "000000"},
                            {"111111", "111111", "111111"}}));
}

TEST_F(PictureBoxTest, ClsClearsAndStartsAtTheTopAgain) {
    w.picBox.Print("one");
    w.picBox.Print("two");
    w.picBox.Cls();
    EXPECT_EQ(w.picBox.CurrentY(), 0);
    EXPECT_EQ(box().text, (std::vector<std::string>{"      ", "      ", "      "}));
    w.picBox.Print("three");
    EXPECT_EQ(box().text, (std::vector<std::string>{"three ", "      ", "      "}));
    EXPECT_EQ(w.picBox.printedAt(0, 1), 'h');
}

TEST_F(PictureBoxTest, LinesBelowTheBoxAreNotKept) {
    for (const char* line : {"a", "b", "c", "d"}) {
        w.picBox.Print(line);
    }
    EXPECT_EQ(box().text, (std::vector<std::string>{"a     ", "b     ", "c     "}));
    // The box covers rows 4 to 6, so a fourth line that spilled over would appear in row 7.
    EXPECT_EQ(textAt(term, 7, 10, 6), "      ");
}

TEST_F(PictureBoxTest, TheBackgroundFollowsBackColor) {
    w.picBox.Print("x");
    w.picBox.setBackColor(4);
    EXPECT_EQ(box(), (Grids{{"x     ", "      ", "      "},
                            {"FFFFFF", "FFFFFF", "FFFFFF"},
                            {"444444", "444444", "444444"}}));
}

TEST_F(PictureBoxTest, AClickFocusesItAndRaisesClick) {
    std::string log;
    w.picBox.Click = [&] { log += "click "; };
    w.picBox.GotFocus = [&] { log += "focus "; };
    w.setFocus(w.picBox);  // it is the only control: the focus it has from the show stays
    // Drops anything logged by the setup, leaving only what the click raises.
    log.clear();
    term.click(5, 12);
    app.doEvents();
    EXPECT_EQ(log, "click ");
    EXPECT_TRUE(w.picBox.hasFocus());
}

TEST_F(PictureBoxTest, UnloadingClearsIt) {
    w.picBox.Print("gone");
    w.unload();
    // The same window object is shown again, so text kept in the control would reappear here.
    w.show();
    EXPECT_EQ(box().text, (std::vector<std::string>{"      ", "      ", "      "}));
}

}  // namespace
}  // namespace ui::testing
