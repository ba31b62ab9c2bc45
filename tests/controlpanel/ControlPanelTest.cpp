/*
 * Drives the control panel with scripted keys and clicks on a headless terminal and checks the
 * settings it writes, the control that holds the focus and the characters and colours on the
 * screen. Input is queued on `term` and takes effect in run(), so each check stands after a run()
 * or after a helper that ends with one. The PanelTest cases open the panel inside the whole
 * program, by its menu. The PanelAlone cases give the panel a stub main window instead, because
 * they check what Cancel has put back at the moment that window loads.
 */
#include "controlpanel/ControlPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/controlpanel/PanelFixture.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/ScreenSettings.h"

namespace controlpanel::testing {
namespace {

using ui::Key;
using ui::Setting;
using ui::testing::bgAt;
using ui::testing::fgAt;
using ui::testing::Grids;
using ui::testing::gridsAt;
using ui::testing::textAt;

// The panel as it opens on the toolkit's own look: every control at its place, the first
// element (AccessKey, red, no background) chosen, its colour marked in the foreground picker,
// the background picker hidden; the shadow on the desktop to the right and below.
TEST_F(PanelTest, LayoutAndColoursAsItOpens) {
    openPanel();
    // The grids are the text, the foreground digits and the background digits of the same cells,
    // one hexadecimal digit a cell. The title, for example, reads F in the second grid and 1 in
    // the third: 15 on 1. The mark stands in cell 4, at row 3 and column 36 of the grid, which is
    // row 7 and column 46 of the screen.
    const Grids expected = {{"┌───────────────────── Control Panel ──────────────────────┐░░",  //
                             "│                                                          │░░",  //
                             "│  Screen Element:         ┌ ForeColor ─────┐      OK    ▄ │░░",  //
                             "│ AccessKey             ↑  │        ┌┐      │            █ │░░",  //
                             "│ Active Border         █  │        └┘      │   ▀▀▀▀▀▀▀▀▀▀ │░░",  //
                             "│ Command Button        ░  │                │    Cancel  ▄ │░░",  //
                             "│ Desktop               ░  │                │            █ │░░",  //
                             "│ Disabled Items        ░  └────────────────┘   ▀▀▀▀▀▀▀▀▀▀ │░░",  //
                             "│ Menus                 ░                       Default  ▄ │░░",  //
                             "│ Menu Selected Items   ░                                █ │░░",  //
                             "│ Scrollbars            ↓                       ▀▀▀▀▀▀▀▀▀▀ │░░",  //
                             "│ ┌─────────────────────┐                                  │░░",  //
                             "│ │       Sample        │                                  │░░",  //
                             "│ └─────────────────────┘                                  │░░",  //
                             "│ [X] Three Dimensional    Wallpaper: Default          ↓   │░░",  //
                             "│ [X] Window Shadow                                        │░░",  //
                             "└──────────────────────────────────────────────────────────┘░░",  //
                             "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"},
                            {"1111111111111111111111FFFFFFFFFFFFFFF1111111111111111111111177",  //
                             "10000000000000000000000000000000000000000000000000000000000188",  //
                             "10000000004000000000000000000400000000000000000000000000000188",  //
                             "1077777777777777777777770000FFFF00000000FF00000000000000000188",  //
                             "1000000000000000000000000000FFFF00000000FF00000000000000000188",  //
                             "1000000000000000000000000000FF00000000000000000000000000000188",  //
                             "1000000000000000000000000000FF00000000000000000000000000000188",  //
                             "10000000000000000000000000000000000000000000000000000000000188",  //
                             "10000000000000000000000000000000000000000000000040000000000188",  //
                             "10000000000000000000000000000000000000000000000000000000000188",  //
                             "10000000000000000000000000000000000000000000000000000000000188",  //
                             "10444444444444444444444440000000000000000000000000000000000188",  //
                             "10444444444444444444444440000000000000000000000000000000000188",  //
                             "10444444444444444444444440000000000000000000000000000000000188",  //
                             "10000040000000000000000000040000000000000000000000000000000188",  //
                             "10000000000004000000000000000000000000000000000000000000000188",  //
                             "11111111111111111111111111111111111111111111111111111111111188",  //
                             "77888888888888888888888888888888888888888888888888888888888888"},
                            {"77777777777777777777771111111111111117777777777777777777777711",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77000000000000000000000077770011223344556677777777777777777700",  //
                             "77777777777777777777777777770011223344556677777777777777777700",  //
                             "77777777777777777777777777778899AABBCCDDEEFF777777777777777700",  //
                             "77777777777777777777777777778899AABBCCDDEEFF777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "77777777777777777777777777777777777777777777777777777777777700",  //
                             "11000000000000000000000000000000000000000000000000000000000000"}};
    // One row and two columns more than the panel's 17 by 60, to take in the shadow. The shadow
    // starts one row down and two columns in, so the first row's last two cells and the last row's
    // first two still show the desktop, 7 on 1.
    EXPECT_EQ(gridsAt(term, 4, 10, 18, 62), expected);
    EXPECT_EQ(panel().rect(), (ui::Rect{4, 10, 17, 60}));
}

// Centred on any screen height: top = (height - 17) div 2.
TEST(PanelPlace, CentredOnTheScreen) {
    // The division drops the remainder: 25 rows give top 4, 43 give 13, and 50 give 33 / 2 = 16.
    for (int rows : {25, 43, 50}) {
        support::TempInstallation install;
        dos::FileSystem fs(install.drives(), install.cwd());
        ui::HeadlessBackend term;
        ui::Application app(term, rows);
        ControlPanel panel(app, fs);
        panel.load();
        EXPECT_EQ(panel.rect(), (ui::Rect{(rows - 17) / 2, 10, 17, 60})) << rows;
    }
}

// Checks the whole order by tab index, labels and frames included, though they are no stops
// themselves. An access key on a label or frame leads to the control after it, so a label out of
// place would send its key elsewhere.
TEST_F(PanelTest, TabOrderAsDesigned) {
    openPanel();
    std::vector<ui::Control*> all = panel().controls();
    // A stable sort keeps controls with equal tab indexes in the order controls() lists them, so
    // the result is the same on every run.
    std::stable_sort(all.begin(), all.end(),
                     [](ui::Control* a, ui::Control* b) { return a->tabIndex() < b->tabIndex(); });
    std::vector<std::string> names;
    for (ui::Control* c : all) {
        // Elements of a control array share one name, so the index is added to tell them apart:
        // picFColor with index 4 becomes picFColor4. A negative index marks a control that is in
        // no array.
        names.push_back(c->name() + (c->Index() >= 0 ? std::to_string(c->Index()) : ""));
    }
    // 44 names in all: the element list with its label and sample, each picker's frame directly
    // before its sixteen cells, then the check boxes, the wallpaper list with its label, and the
    // three buttons.
    std::vector<std::string> expected = {"lblColorElement", "lstColorElement", "lblSample",
                                         "fraFC"};
    for (int k = 0; k < 16; ++k) {
        expected.push_back("picFColor" + std::to_string(k));
    }
    expected.push_back("fraBC");
    for (int k = 0; k < 16; ++k) {
        expected.push_back("picBColor" + std::to_string(k));
    }
    for (const char* name : {"chkThreeD", "chkShadow", "lblWallpaper", "cboWallpaper", "cmdOK",
                             "cmdCancel", "cmdDefault"}) {
        expected.push_back(name);
    }
    EXPECT_EQ(names, expected);
}

// Tab stops at the selected cell of each shown picker only.
TEST_F(PanelTest, TabEntersAPickerAtItsSelectedColour) {
    openPanel();
    // Notes the focus before each Tab, so the first name is where the walk starts and the ninth
    // Tab's effect is not in the result. It ends one stop past the last name noted.
    auto walk = [&] {
        std::vector<std::string> seen;
        for (int i = 0; i < 9; ++i) {
            seen.push_back(focused());
            term.key(Key::tab);
            run();
        }
        return seen;
    };
    // Eight stops while the background picker is hidden, so the ninth name is the list again and
    // shows that Tab wraps round.
    EXPECT_EQ(walk(), (std::vector<std::string>{"lstColorElement", "picFColor4", "chkThreeD",
                                                "chkShadow", "cboWallpaper", "cmdOK", "cmdCancel",
                                                "cmdDefault", "lstColorElement"}));
    // Alt+E in chooseElement brings the focus back to the list, so the second walk starts there
    // wherever the first one ended. With both pickers shown there are nine stops, and the nine
    // names go round exactly once.
    chooseElement(8);  // Title Bar: 15 on 1
    EXPECT_EQ(walk(), (std::vector<std::string>{"lstColorElement", "picFColor15", "picBColor1",
                                                "chkThreeD", "chkShadow", "cboWallpaper", "cmdOK",
                                                "cmdCancel", "cmdDefault"}));
}

TEST_F(PanelTest, AccessKeysOfTheLabelsAndFrames) {
    openPanel();
    chooseElement(1);  // Active Border: 1 on 7
    struct Case {
        char letter;
        const char* focus;
    };
    // The keys of the two frames lead to the selected cell, not to the first one: 1 on 7 gives
    // picFColor1 and picBColor7. T comes last because it also changes a setting, which is checked
    // after the loop.
    for (Case c : {Case{'F', "picFColor1"}, Case{'B', "picBColor7"}, Case{'W', "cboWallpaper"},
                   Case{'E', "lstColorElement"}, Case{'T', "chkThreeD"}}) {
        term.key(Key::alt(c.letter));
        run();
        EXPECT_EQ(focused(), c.focus) << c.letter;
    }
    EXPECT_EQ(setting(Setting::threeD), 0);  // a check box's key ticks it too
}

// Each element shows in the sample in its own colours, its colours marked in the pickers; the
// elements without a background hide the background picker and show on the panel's 7.
TEST_F(PanelTest, ShowElement) {
    struct Case {
        int element;
        int fore, back;  // as the toolkit's own look has them
        bool backFrame;
    };
    const std::vector<Case> cases = {
        {0, 4, 7, false}, {1, 1, 7, true},  {2, 0, 7, false}, {3, 7, 1, true},  {4, 8, 7, false},
        {5, 0, 7, true},  {6, 15, 0, true}, {7, 0, 7, true},  {8, 15, 1, true},
    };
    openPanel();
    for (const Case& c : cases) {
        chooseElement(c.element);
        std::string name = panel().lstColorElement.Text();
        // The middle line of the sample box: 23 cells from row 16, column 12, borders included.
        // Indexing the digit string turns a colour number into the digit the terminal reports, so
        // 15 becomes F.
        EXPECT_EQ(fgAt(term, 16, 12, 23), std::string(23, "0123456789ABCDEF"[c.fore])) << name;
        EXPECT_EQ(bgAt(term, 16, 12, 23), std::string(23, "0123456789ABCDEF"[c.back])) << name;
        EXPECT_EQ(textAt(term, 16, 12, 23), "│       Sample        │") << name;
        EXPECT_EQ(panel().fraBC.visible(), c.backFrame) << name;
        // The marks: the selected cell only, in white on the dark cells and black on the others.
        int fore = c.fore;
        EXPECT_EQ(textAt(term, cellRow(true, fore), cellCol(fore), 2), "┌┐") << name;
        // A cell is two rows by two columns, and its mark is a box that fills it, with the lower
        // half one row down.
        EXPECT_EQ(textAt(term, cellRow(true, fore) + 1, cellCol(fore), 2), "└┘") << name;
        // Cells 0, 1, 6 and 8 count as dark. Colour 4 (AccessKey) expects a mark of 0, colour 8
        // (Disabled Items) one of F.
        const char mark = fore == 0 || fore == 1 || fore == 6 || fore == 8 ? 'F' : '0';
        EXPECT_EQ(fgAt(term, cellRow(true, fore), cellCol(fore), 2), std::string(2, mark)) << name;
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(panel().picFColor[k].tabStop(), k == fore) << name << " " << k;
            // With no background to select, the tab stop of the hidden picker rests on cell 0. For
            // AccessKey that is picBColor0, although the sample shows it on 7.
            EXPECT_EQ(panel().picBColor[k].tabStop(), k == (c.backFrame ? c.back : 0))
                << name << " " << k;
            // This looks at the control's own text, held as single bytes, where the terminal's
            // text is UTF-8: \xDA is the corner ┌ in code page 437. All sixteen cells are read, so
            // a mark left behind by the element before would show.
            EXPECT_EQ(panel().picFColor[k].printedAt(0, 0), k == fore ? '\xDA' : ' ');
        }
        if (c.backFrame) {
            EXPECT_EQ(textAt(term, cellRow(false, c.back), cellCol(c.back), 2), "┌┐") << name;
        } else {
            // The row and columns where the background picker's first cells would stand must be
            // blank, so hiding the frame has to clear its place on the screen too.
            EXPECT_EQ(textAt(term, 13, 37, 18), std::string(18, ' ')) << name;
        }
    }
    // Going through the whole list only shows colours. If marking a cell also stored its colour,
    // some setting would differ from the factory values here.
    EXPECT_EQ(settings(), std::vector<int>(ui::ScreenSettings::factory.begin(),
                                           ui::ScreenSettings::factory.end()));
}

// Command Button has no background: the picker hides and the sample shows the button colour on
// the panel's own 7.
TEST_F(PanelTest, CommandButtonShowsItsColourOnThePanel) {
    openPanel();
    panel().setFocus(panel().lstColorElement);
    // Set directly on the application, behind the panel's back, so the new colour reaches the
    // sample only when chooseElement shows the element again. 14 is the digit E.
    app->setSetting(Setting::commandButtonFg, 14);
    chooseElement(2);
    EXPECT_FALSE(panel().fraBC.visible());
    EXPECT_EQ(fgAt(term, 16, 20, 6), "EEEEEE");
    EXPECT_EQ(bgAt(term, 16, 20, 6), "777777");
}

TEST_F(PanelTest, AClickPicksAColour) {
    openPanel();
    chooseElement(8);  // Title Bar
    // The first click hits the lower right corner of its cell, row 10 and column 47, and the
    // second the upper left corner of its cell, row 13 and column 42. Any part of a cell must pick
    // its colour.
    term.click(cellRow(true, 12) + 1, cellCol(12) + 1);
    term.click(cellRow(false, 2), cellCol(2));
    run();
    EXPECT_EQ(setting(Setting::titleBarFg), 12);
    EXPECT_EQ(setting(Setting::titleBarBg), 2);
    EXPECT_EQ(fgAt(term, 16, 20, 6), "CCCCCC");
    EXPECT_EQ(bgAt(term, 16, 20, 6), "222222");
    EXPECT_EQ(textAt(term, cellRow(true, 12), cellCol(12), 2), "┌┐");
    EXPECT_EQ(textAt(term, cellRow(true, 15), cellCol(15), 2), "  ");  // the old mark is gone
    // The panel's title bar takes the new colours at once, with no OK: the 15 cells are " Control
    // Panel " with its blanks.
    EXPECT_EQ(fgAt(term, 4, 32, 15), std::string(15, 'C'));            // the title itself
    EXPECT_EQ(bgAt(term, 4, 32, 15), std::string(15, '2'));
    EXPECT_EQ(focused(), "picBColor2");
    // The star marks the frame whose picker has the focus. The first click put it on the
    // foreground frame, so that caption must have lost it again at the second click.
    EXPECT_EQ(panel().fraBC.caption(), "* &BackColor");
    EXPECT_EQ(panel().fraFC.caption(), "&ForeColor");
}

// The arrows move through the picker from the selected colour: Left and Right round all
// sixteen, Up and Down to the other row; the focus and the setting follow.
TEST_F(PanelTest, ArrowsMoveInThePicker) {
    struct Case {
        int from;
        Key key;
        int to;
    };
    // With rows of eight, Up and Down both lead to the same column of the other row: 3 goes to 11
    // and 11 to 3 with either key. Left and Right pass from 7 to 8 and from 15 to 0 as if the
    // cells stood in one line.
    const std::vector<Case> cases = {
        {15, Key::right, 0}, {0, Key::left, 15}, {3, Key::right, 4},
        {3, Key::down, 11},  {3, Key::up, 11},   {11, Key::up, 3},
        {11, Key::down, 3},  {7, Key::right, 8}, {8, Key::left, 7},
    };
    openPanel();
    chooseElement(6);  // Menu Selected Items
    for (bool fore : {true, false}) {
        for (const Case& c : cases) {
            Setting s = fore ? Setting::menuSelectedFg : Setting::menuSelectedBg;
            app->setSetting(s, c.from);
            // Home and the Downs pass through other lines first, so element 6 is chosen anew even
            // though it was chosen already.
            chooseElement(6);  // shows the colour set above
            // The first Tab enters the foreground picker at its selected cell. The second leaves
            // it as a whole for the background picker, because a picker has one tab stop only.
            term.key(Key::tab);
            if (!fore) {
                term.key(Key::tab);
            }
            term.key(c.key);
            run();
            std::string where = std::string(fore ? "fore " : "back ") + std::to_string(c.from) +
                                " " + ::testing::PrintToString(c.key);
            EXPECT_EQ(setting(s), c.to) << where;
            EXPECT_EQ(focused(), (fore ? "picFColor" : "picBColor") + std::to_string(c.to))
                << where;
            EXPECT_EQ(textAt(term, cellRow(fore, c.to), cellCol(c.to), 2), "┌┐") << where;
            EXPECT_EQ(textAt(term, cellRow(fore, c.from), cellCol(c.from), 2), "  ") << where;
        }
    }
}

TEST_F(PanelTest, OtherKeysInAPickerChangeNothing) {
    openPanel();
    // These keys go to cell 4, the selected colour of AccessKey. Neither the setting nor the focus
    // may move, so Home does not jump to cell 0 and Space does not pick.
    term.key(Key::tab).keys({Key::home, Key::pgDn, Key::space, Key::character('x')});
    run();
    EXPECT_EQ(setting(Setting::accessKeyFg), 4);
    EXPECT_EQ(focused(), "picFColor4");
}

TEST_F(PanelTest, TheFrameCaptionShowsThePickerHasTheFocus) {
    openPanel();
    chooseElement(1);
    term.key(Key::tab);
    run();
    // 13 cells hold the longer caption exactly. Without the star the caption takes 11, and the
    // last two show the frame's line again, so a caption not redrawn in full would leave letters
    // there.
    EXPECT_EQ(textAt(term, 6, 38, 13), " * ForeColor ");
    EXPECT_EQ(panel().fraBC.caption(), "&BackColor");
    term.key(Key::tab);
    run();
    EXPECT_EQ(textAt(term, 6, 38, 13), " ForeColor ──");
    EXPECT_EQ(textAt(term, 12, 38, 13), " * BackColor ");
    // The third Tab leaves both pickers for the check boxes, and then neither frame has the star.
    term.key(Key::tab);
    run();
    EXPECT_EQ(textAt(term, 12, 38, 13), " BackColor ──");
}

TEST_F(PanelTest, TheCheckBoxesSetTheFlags) {
    openPanel();
    term.keys({Key::alt('S')});
    run();
    // The flags are stored as -1 for on and 0 for off, so a check for 1 would fail.
    EXPECT_EQ(setting(Setting::windowShadow), 0);
    EXPECT_EQ(bgAt(term, 5, 70, 2), "11");  // no shadow beside the panel now
    // Alt+S has ticked the box and moved the focus to it, so Space works on the same box and turns
    // the shadow on again.
    term.keys({Key::space});
    run();
    EXPECT_EQ(setting(Setting::windowShadow), -1);
    EXPECT_EQ(bgAt(term, 5, 70, 2), "00");
    term.keys({Key::alt('T')});
    run();
    EXPECT_EQ(setting(Setting::threeD), 0);
    EXPECT_EQ(textAt(term, 8, 57, 11), std::string(11, ' '));  // OK stands flat
    // The X between the brackets of Three Dimensional. A click must tick as the keys do and bring
    // back the raised edge under OK.
    term.click(18, 13);
    run();
    EXPECT_EQ(setting(Setting::threeD), -1);
    EXPECT_EQ(textAt(term, 8, 57, 11), " ▀▀▀▀▀▀▀▀▀▀");
}

TEST_F(PanelTest, EveryWallpaper) {
    openPanel();
    const std::vector<int> patterns = {176, 177, 178, 2, 254, 0, 0, 0};
    for (int w : {1, 2, 3, 4, 0}) {
        chooseWallpaper(w);
        EXPECT_EQ(setting(Setting::desktopPattern), patterns[w]) << w;
        EXPECT_EQ(
            panel().cboWallpaper.Text(),
            std::vector<std::string>({"Default", "Shading 1", "Shading 2", "Faces", "Dots"})[w]);
    }
    EXPECT_EQ(textAt(term, 0, 0, 3), "░░░");
    chooseWallpaper(3);
    EXPECT_EQ(textAt(term, 0, 0, 3), "☻☻☻");
    // Logo: the picture is the desktop around the panel, and the wallpaper list keeps the focus.
    chooseWallpaper(5);
    EXPECT_EQ(setting(Setting::desktopPattern), 0);
    // The Logo's box stands above the panel, which starts at row 4, so its top edge can be read
    // with the panel open.
    EXPECT_EQ(textAt(term, 1, 19, 4), " ┌──");
    EXPECT_EQ(bgAt(term, 1, 20, 2), "77");
    EXPECT_EQ(textAt(term, 0, 0, 80), std::string(80, ' '));
    EXPECT_EQ(focused(), "cboWallpaper");
    EXPECT_TRUE(panel().visible());
    chooseWallpaper(6);
    EXPECT_EQ(textAt(term, 0, 0, 7), "──┴───┬");
    chooseWallpaper(7);
    EXPECT_EQ(textAt(term, 3, 19, 2), "┌─");
    EXPECT_EQ(setting(Setting::desktopPattern), 0);
}

// Chosen in the open list with the mouse, a picture is drawn and the list has the focus.
TEST_F(PanelTest, AWallpaperChosenWithTheMouse) {
    openPanel();
    // Inside the text "Default" of the closed box, so a click on the text opens the list, not only
    // one on the arrow.
    term.click(18, 50);
    run();
    ASSERT_TRUE(panel().cboWallpaper.isOpen());
    ui::Rect list = panel().cboWallpaper.listRect();
    term.click(list.row + 1 + 6, list.col + 2);  // Bricks
    run();
    EXPECT_FALSE(panel().cboWallpaper.isOpen());
    EXPECT_EQ(panel().cboWallpaper.ListIndex(), 6);
    EXPECT_EQ(textAt(term, 0, 0, 7), "──┴───┬");
    EXPECT_EQ(focused(), "cboWallpaper");
}

}  // namespace
}  // namespace controlpanel::testing

namespace controlpanel::testing {
namespace {

using ui::Key;

// The panel with a main window of its own that notes the look and the screen at the moment it
// loads, so what Cancel puts back is seen before a fresh load of the panel could apply
// color.ini again.
class StubMainWindow : public ui::Window {
public:
    explicit StubMainWindow(ui::Application& app)
        : ui::Window(app, "frmSkupiny", {0, 0, 25, 80}, ui::Border::none, "") {}
    // Clears the settings first, so they are those of the latest load. The top row is read from
    // the terminal before the screen is marked as changed, so it holds what was shown when the
    // window began to load.
    void Form_Load() override {
        ++loads;
        settings.clear();
        for (int i = 0; i < ui::ScreenSettings::count; ++i) {
            settings.push_back(app().setting(i));
        }
        topRow = ui::testing::textAt(term(), 0, 0, 7);
        app().screen().markAllChanged();
    }
    // The cast is unchecked: it holds only while the application runs on a HeadlessBackend, as
    // PanelAlone's does.
    [[nodiscard]] const ui::HeadlessBackend& term() const {
        return static_cast<const ui::HeadlessBackend&>(app().backend());
    }
    int loads = 0;
    std::vector<int> settings;
    std::string topRow;  // the desktop's top row as the terminal showed it
};

class PanelAlone : public ::testing::Test {
protected:
    // The order of these members matters: each is built from ones above it, and they are destroyed
    // in reverse. The file system needs the installation, the application needs the terminal, and
    // both windows need the application.
    support::TempInstallation install;
    dos::FileSystem fs{install.drives(), install.cwd()};
    ui::HeadlessBackend term;
    ui::Application app{term};
    StubMainWindow main{app};
    ControlPanel panel{app, fs};

    void SetUp() override {
        // color.ini must be there before load(), since the tests expect the panel to open with the
        // saved look already in force.
        install.writeFile("color.ini", numberLines(savedLook));
        panel.load();
        panel.show();
        app.doEvents();
    }
    void run() {
        // Steps until the scripted input is used up; doEvents then handles what the last key or
        // click left waiting.
        while (!term.scriptDone()) {
            app.step(-1);
        }
        app.doEvents();
    }
};

TEST_F(PanelAlone, CancelPutsBackRowOneAndDrawsItsPictureAgain) {
    EXPECT_EQ(ui::testing::textAt(term, 0, 0, 7), "──┴───┬");
    panel.lstColorElement.setListIndex(3);  // Desktop
    // Cell 0 of the foreground picker, then cell (50 - 38) / 2 = 6 of the background picker.
    // Together with the keys below, the colours, a flag and the wallpaper have all changed before
    // Cancel.
    term.click(7, 38).click(13, 50);
    term.keys({Key::alt('S'), Key::alt('W'), Key::end});  // Window: a picture
    run();
    EXPECT_EQ(app.setting(ui::Setting::desktopFg), 0);
    EXPECT_EQ(ui::testing::textAt(term, 3, 19, 2), "┌─");
    // From the wallpaper list the tab order goes on to OK and then Cancel.
    term.keys({Key::tab, Key::tab, Key::enter});  // Cancel
    run();
    // Fatal if it fails: without a load the settings noted are empty and the checks after it would
    // say nothing.
    ASSERT_EQ(main.loads, 1);
    // The saved look has 19 numbers and the application 18 settings. The last number, 6, is the
    // wallpaper's line in the list, so it is left out of the comparison.
    std::vector<int> expected(savedLook.begin(), savedLook.end() - 1);
    EXPECT_EQ(main.settings, expected);
    EXPECT_EQ(main.topRow, "──┴───┬");  // drawn again while every window was hidden
    EXPECT_FALSE(panel.loaded());
    EXPECT_TRUE(main.visible());
}

TEST_F(PanelAlone, DefaultThenCancelPutsBackColorIniNotColordef) {
    // Alt+D presses Default and leaves the focus there. Cancel stands just before it in the tab
    // order, so Shift+Tab reaches it.
    term.keys({Key::alt('D'), Key::shiftTab, Key::enter});
    run();
    ASSERT_EQ(main.loads, 1);
    std::vector<int> expected(savedLook.begin(), savedLook.end() - 1);
    EXPECT_EQ(main.settings, expected);
    EXPECT_EQ(main.topRow, "──┴───┬");
}

}  // namespace
}  // namespace controlpanel::testing
