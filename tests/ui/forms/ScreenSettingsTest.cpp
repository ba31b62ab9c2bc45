/*
 * Checks what the numbered screen settings do to the cells of a headless terminal. A table test
 * builds a fresh terminal, application and window for each case, reads one cell, changes one
 * setting and reads the cell again. Another test compares the frames of an active and an inactive
 * window. The remaining tests draw straight onto the screen and set the desktop pattern to 0,
 * which turns what the screen shows into the desktop. Changes reach the terminal's cells through
 * doEvents(), so it runs between an action and the reading that follows.
 */
#include "ui/forms/ScreenSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "codepage/CodePage852.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/MenuBar.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// A small window at row 5, column 10 (7 x 30) on the desktop, with something of every
// element the settings colour: border, title, menu, access key, buttons, a scroll bar.
class SmallWindow : public Window {
public:
    // The frame covers rows 5 to 11 and columns 10 to 39, and the controls' positions count from
    // row 6, column 11, just inside it. Label1 at {1, 0} thus starts at row 7, column 11. The
    // tests read fixed cells, so moving anything here means working out their coordinates again.
    explicit SmallWindow(Application& app)
        : Window(app, "frmSmall", {5, 10, 7, 30}, Border::single, "Small"),
          bar(*this),
          Label1(*this, "Label1", {1, 0, 1, 8}, "&Name"),
          Cmdgo(*this, "Cmdgo", {3, 0, 2, 7}, "&Go"),
          Cmdoff(*this, "Cmdoff", {3, 7, 2, 6}, "Off"),
          List1(*this, "List1", {1, 15, 4, 10}) {
        setColors(0, 7);
        Cmdgo.setColors(0, 6);
        Cmdoff.setColors(0, 6);
        Cmdoff.setEnabled(false);
        List1.setColors(0, 3);
        bar.addItem(bar.addMenu("mnufile", "&File"), "mnuopen", "&Open");
        designDone();
        // Eight lines in a list four rows high leave something to scroll, which the scroll bar
        // cases need.
        for (int i = 0; i < 8; ++i) {
            List1.AddItem("Line " + std::to_string(i));
        }
    }
    MenuBar bar;
    Label Label1;
    CommandButton Cmdgo, Cmdoff;
    ListBox List1;
};

struct SettingCase {
    Setting setting;
    int value;
    // Sent before the first reading, for colours that show only after a key, such as those of the
    // selected menu.
    std::vector<Key> keys;
    int row, col;
    char what;  // 'c' character, 'f' foreground, 'b' background
    // The readings under the default settings and after the change. The second need not equal
    // value: windowShadow 0 uncovers the desktop, so the background there goes from 0 to 1.
    int before, after;
};

int probe(const HeadlessBackend& term, int row, int col, char what) {
    Cell cell = term.cell(row, col);
    // A character as its code page 852 byte, as the settings name it.
    return what == 'c' ? cp852::fromUnicode(cell.ch).value_or(0) : what == 'f' ? cell.fg : cell.bg;
}

TEST(ScreenSettings, EachSettingRepaintsItsElement) {
    using S = Setting;
    // List1 starts at column 11 + 15 = 26 and is 10 wide, so its scroll bar stands in column 35.
    // The shadow lies one past the frame, in column 40 and row 12. Cmdgo fills rows 9 and 10; with
    // threeD at 0 its lower row goes from the window's background 7 to the button's own 6.
    const std::vector<SettingCase> cases = {
        {S::desktopBg, 4, {}, 0, 0, 'b', 1, 4},
        {S::desktopFg, 14, {}, 24, 79, 'f', 7, 14},
        {S::desktopPattern, 177, {}, 12, 5, 'c', 176, 177},
        {S::desktopPattern, 2, {}, 0, 79, 'c', 176, 2},
        {S::activeBorderBg, 3, {}, 5, 10, 'b', 7, 3},
        {S::activeBorderFg, 12, {}, 11, 39, 'f', 1, 12},
        {S::titleBarBg, 4, {}, 5, 22, 'b', 1, 4},
        {S::titleBarFg, 14, {}, 5, 22, 'f', 15, 14},
        {S::windowShadow, 0, {}, 6, 40, 'b', 0, 1},
        {S::windowShadow, 0, {}, 12, 20, 'f', 8, 7},
        {S::accessKeyFg, 12, {}, 9, 13, 'f', 4, 12},
        {S::accessKeyFg, 12, {}, 7, 11, 'f', 4, 12},
        {S::commandButtonFg, 10, {}, 9, 12, 'f', 0, 10},  // the focus mark
        {S::commandButtonFg, 10, {}, 9, 14, 'f', 0, 10},  // the caption
        {S::disabledFg, 9, {}, 9, 19, 'f', 8, 9},
        {S::scrollbarBg, 4, {}, 7, 35, 'b', 7, 4},
        {S::scrollbarFg, 15, {}, 8, 35, 'f', 0, 15},
        {S::threeD, 0, {}, 10, 11, 'b', 7, 6},
        {S::menuBg, 2, {}, 6, 12, 'b', 7, 2},
        {S::menuFg, 1, {}, 6, 12, 'f', 0, 1},
        {S::menuSelectedBg, 5, {Key::f10}, 6, 12, 'b', 0, 5},
        {S::menuSelectedFg, 14, {Key::f10}, 6, 12, 'f', 15, 14},
    };
    for (const SettingCase& c : cases) {
        // A new application for each case starts from the default settings, so no change carries
        // over into the next case.
        HeadlessBackend term;
        Application app(term);
        SmallWindow w(app);
        w.show();
        for (Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        int index = static_cast<int>(c.setting);
        std::string where = "setting " + std::to_string(index) + " at " + std::to_string(c.row) +
                            "," + std::to_string(c.col) + " " + c.what;
        EXPECT_EQ(probe(term, c.row, c.col, c.what), c.before) << where << "\n" << term.dump();
        app.setSetting(index, c.value);
        EXPECT_EQ(app.setting(index), c.value) << where;
        app.doEvents();
        EXPECT_EQ(probe(term, c.row, c.col, c.what), c.after) << where << "\n" << term.dump();
    }
}

TEST(ScreenSettings, AnInactiveWindowIsFramedInItsOwnColours) {
    HeadlessBackend term;
    Application app(term);
    SmallWindow back(app);
    Window front(app, "frmFront", {14, 50, 5, 20}, Border::single, "Front");
    back.show();
    front.show();
    app.doEvents();
    EXPECT_EQ(term.cell(5, 10), (Cell{U'\u250C', 0, 7}));  // ┌ in the window's own colours
    // The title with its two spaces is 7 wide, and (30 - 7) / 2 = 11 puts it at column 21, its S
    // at 22.
    EXPECT_EQ(term.cell(5, 22), (Cell{'S', 0, 7}));
    EXPECT_EQ(term.cell(14, 50).bg, 7);   // the active border: settings 1 and 2
    EXPECT_EQ(term.cell(14, 57).fg, 15);  // the active title: setting 17
}

class DesktopPicture : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: app refers to term, and w to app.
    HeadlessBackend term;
    Application app{term};
    SmallWindow w{app};

    // Draws straight onto the screen while every window is hidden, as a wallpaper does.
    void draw(const std::string& text, int fg, int bg) {
        app.hideAll();
        app.doEvents();
        Screen& s = app.screen();
        s.color(fg, bg);
        s.cls();
        for (int r = 1; r <= s.rows(); ++r) {
            // locate() counts rows and columns from 1, while the readings from the terminal count
            // from 0.
            s.locate(r, 1);
            s.print(text);
        }
        // The picture is what the screen shows at this moment, so this comes before showAll();
        // otherwise the windows could end up in it. Setting 0 again when it is already 0 takes a
        // new picture.
        app.setSetting(Setting::desktopPattern, 0);
        app.showAll();
        app.doEvents();
    }
};

TEST_F(DesktopPicture, PatternZeroKeepsWhatTheScreenShowed) {
    w.show();
    draw("Logo picture", 14, 4);
    EXPECT_EQ(textAt(term, 0, 0, 14), "Logo picture  ");
    // One hex digit a cell: E is 14. The two blanks after the 12 letters have the colours too,
    // because cls() filled the row with them.
    EXPECT_EQ(fgAt(term, 0, 0, 14), "EEEEEEEEEEEEEE");
    EXPECT_EQ(bgAt(term, 0, 0, 14), "44444444444444");
    EXPECT_EQ(textAt(term, 20, 0, 12), "Logo picture");
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(textAt(term, 5, 21, 7), " Small ");
}

TEST_F(DesktopPicture, EveryNewPictureBecomesTheDesktop) {
    w.show();
    draw("Logo picture", 14, 4);
    draw("Bricks", 0, 4);
    EXPECT_EQ(textAt(term, 0, 0, 14), "Bricks        ");
    EXPECT_EQ(fgAt(term, 0, 0, 6), "000000");
    // Hiding and showing the window makes the desktop be painted again, now from the kept picture.
    w.hide();
    w.show();
    app.doEvents();
    EXPECT_EQ(textAt(term, 3, 0, 14), "Bricks        ");
}

TEST_F(DesktopPicture, APatternAgainFillsTheDesktop) {
    w.show();
    draw("Logo picture", 14, 4);
    app.setSetting(Setting::desktopPattern, 178);
    app.doEvents();
    EXPECT_EQ(textAt(term, 0, 0, 3), "▓▓▓");
    // Back to the desktop's own colours, 7 on 1, not the 14 on 4 of the picture.
    EXPECT_EQ(fgAt(term, 0, 0, 3), "777");
    EXPECT_EQ(bgAt(term, 0, 0, 3), "111");
}

TEST_F(DesktopPicture, PatternZeroWhileWindowsShowKeepsThemInThePicture) {
    w.show();
    // Paints w first, so that the picture taken next has the window in it.
    app.doEvents();
    app.setSetting(Setting::desktopPattern, 0);
    w.hide();
    // Covers rows 20 to 22, clear of the title in row 5 that is read below.
    Window other(app, "frmOther", {20, 0, 3, 10}, Border::none, "");
    other.show();
    app.doEvents();
    EXPECT_EQ(textAt(term, 5, 21, 7), " Small ");  // what the screen showed stays
}

}  // namespace
}  // namespace ui::testing
