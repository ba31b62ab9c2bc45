/*
 * Runs a menu bar with scripted keys and clicks and checks which title is active, whether its menu
 * is dropped, which item is lit and which Click handlers ran. F10 activates the bar without
 * dropping a menu, while Alt with a title's letter drops it at once; until the bar closes, it
 * takes the input ahead of the controls. Choosing an item closes the menu before the handler runs,
 * and the handler may even unload the window. Other tests cover the painted cells, disabled items,
 * a drop-down outside its window and building a large menu.
 */
#include "ui/forms/MenuBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace ui::testing {
namespace {

// " File " in columns 0 to 5 of row 0, " Edit " in 6 to 11, " Help " in 12 to 17.
class MenuWindow : public Window {
public:
    explicit MenuWindow(Application& app)
        : Window(app, "frmMenu", {0, 0, 25, 80}, Border::none, ""),
          bar(*this),
          List1(*this, "List1", {10, 10, 5, 20}) {
        Menu& file = bar.addMenu("mnufile", "&File");
        item(file, "&Open", "open");
        item(file, "&Save", "save");
        item(file, "E&xit", "exit");
        Menu& edit = bar.addMenu("mnuedit", "Edit");  // no '&': its first letter
        item(edit, "&Copy", "copy");
        item(edit, "&Paste", "paste");
        Menu& help = bar.addMenu("mnuhelp", "&Help");
        item(help, "&About", "about");
        designDone();
        List1.AddItem("one");
        List1.AddItem("two");
    }
    MenuBar bar;
    ListBox List1;
    std::string log;
    bool exitUnloads = false;

private:
    void item(Menu& menu, const char* caption, std::string name) {
        // The handler runs long after this call has returned, so it holds its own copy of name; a
        // reference to the parameter would dangle.
        bar.addItem(menu, "mnu" + name, caption).Click = [this, name] { chosen(name); };
    }
    void chosen(const std::string& name) {
        // The state of the bar goes into the log, so an expected "open " also proves that the menu
        // had closed before the handler ran.
        log += name + (bar.isActive() ? " (menu open) " : " ");
        if (name == "exit" && exitUnloads) {
            unload();
        }
    }
};

struct KeyCase {
    std::vector<Key> keys;
    std::string log;
    int title;  // -1: closed
    bool dropped;
    int item;
};

TEST(MenuBarKeys, OpenMoveChooseAndClose) {
    const Key f10 = Key::f10, enter = Key::enter, esc = Key::esc;
    // Left and Up wrap round: from File to title 2, and from Open to Exit. Down drops the menu of
    // an active title, but inside a dropped menu it moves to the next item. A letter that no item
    // has, such as q, leaves the menu open, and Alt+H goes straight from File to Help.
    const std::vector<KeyCase> cases = {
        {{f10}, "", 0, false, 0},
        {{f10, Key::right}, "", 1, false, 0},
        {{f10, Key::left}, "", 2, false, 0},
        {{f10, enter}, "", 0, true, 0},
        {{f10, Key::down}, "", 0, true, 0},
        {{f10, Key::right, enter, Key::down}, "", 1, true, 1},
        {{f10, Key::right, enter, Key::down, enter}, "paste ", -1, false, 0},
        {{f10, enter, Key::up, enter}, "exit ", -1, false, 0},
        {{f10, enter, Key::right}, "", 1, true, 0},
        {{f10, esc}, "", -1, false, 0},
        {{f10, f10}, "", -1, false, 0},
        {{f10, Key::character('h')}, "", 2, true, 0},
        {{Key::alt('F')}, "", 0, true, 0},
        {{Key::alt('F'), Key::character('s')}, "save ", -1, false, 0},
        {{Key::alt('F'), Key::character('X')}, "exit ", -1, false, 0},
        {{Key::alt('F'), Key::character('q')}, "", 0, true, 0},
        {{Key::alt('F'), esc}, "", -1, false, 0},
        {{Key::alt('F'), Key::alt('H')}, "", 2, true, 0},
        {{Key::alt('E')}, "", 1, true, 0},
        {{Key::alt('E'), Key::character('c')}, "copy ", -1, false, 0},
        {{Key::alt('H'), Key::character('a')}, "about ", -1, false, 0},
        {{Key::alt('Q')}, "", -1, false, 0},
    };
    HeadlessBackend term;
    Application app(term);
    for (const KeyCase& c : cases) {
        MenuWindow w(app);
        w.show();
        for (Key k : c.keys) {
            term.key(k);
        }
        app.doEvents();
        std::string input = ::testing::PrintToString(c.keys);
        EXPECT_EQ(w.log, c.log) << input;
        EXPECT_EQ(w.bar.activeTitle(), c.title) << input;
        EXPECT_EQ(w.bar.isDropped(), c.dropped) << input;
        // In rows without a dropped menu the item number is a filler and is not compared.
        if (c.dropped) {
            EXPECT_EQ(w.bar.selectedItem(), c.item) << input;
        }
        EXPECT_EQ(w.List1.ListIndex(), -1) << input;  // the keys went to the menu alone
        w.hide();
    }
}

class MenuBarTest : public ::testing::Test {
protected:
    HeadlessBackend term;
    Application app{term};
    MenuWindow w{app};
};

TEST_F(MenuBarTest, KeysReachTheWindowAgainOnceTheMenuIsClosed) {
    w.show();
    // The first Down drops File, Esc closes the menu in one step, and the second Down reaches the
    // list and moves it from -1 to 0.
    term.keys({Key::f10, Key::down, Key::esc, Key::down});
    app.doEvents();
    EXPECT_EQ(w.List1.ListIndex(), 0);
}

TEST_F(MenuBarTest, TheMouseOpensATitleAndChoosesAnItem) {
    w.show();
    term.click(0, 8);  // Edit
    app.doEvents();
    EXPECT_EQ(w.bar.activeTitle(), 1);
    EXPECT_TRUE(w.bar.isDropped());
    // The drop-down starts in column 6, under its title, with its border on row 1, so Copy is on
    // row 2 and Paste on row 3.
    EXPECT_EQ(textAt(term, 3, 6, 9), "│ Paste │");
    term.click(3, 9);
    app.doEvents();
    EXPECT_EQ(w.log, "paste ");
    EXPECT_FALSE(w.bar.isActive());
    EXPECT_EQ(textAt(term, 3, 6, 9), "         ");
}

TEST_F(MenuBarTest, TheMouseClosesTheMenu) {
    w.show();
    term.click(0, 2).click(0, 2);  // the open title again
    app.doEvents();
    EXPECT_FALSE(w.bar.isActive());
    term.click(0, 14).click(20, 60);  // anywhere else
    app.doEvents();
    EXPECT_FALSE(w.bar.isActive());
    EXPECT_EQ(w.log, "");
}

TEST_F(MenuBarTest, AChosenItemRunsAfterTheMenuClosed) {
    w.show();
    // Open is chosen once by its letter and once by the mouse, on row 2 just below the border of
    // the drop-down.
    term.keys({Key::alt('F'), Key::character('o')}).click(0, 2).click(2, 3);
    app.doEvents();
    EXPECT_EQ(w.log, "open open ");
}

TEST_F(MenuBarTest, AnItemMayUnloadItsWindow) {
    w.exitUnloads = true;
    w.show();
    // F10 comes after the unload and must not activate the bar of a window that is gone from the
    // screen.
    term.keys({Key::alt('F'), Key::character('x'), Key::f10});
    app.doEvents();
    EXPECT_FALSE(w.loaded());
    EXPECT_FALSE(w.bar.isActive());
    EXPECT_EQ(rowHolding(term, "File"), -1);
}

TEST_F(MenuBarTest, Look) {
    w.show();
    term.keys({Key::alt('F'), Key::down});
    app.doEvents();
    // The open title is 15 on 0 across its six columns. In the drop-down, access keys show in 4,
    // the O in column 2 and the x of Exit in column 3, but the lit Save row has none. The shadow,
    // 8 on 0, lies two columns to the right and one row below.
    Grids bar{{" File  Edit  Help "}, {"FFFFFF000000000000"}, {"000000777777777777"}};
    EXPECT_EQ(gridsAt(term, 0, 0, 1, 18), bar);
    // The drop-down stands on a shadow, as windows do.
    Grids drop{{"┌──────┐  ",  //
                "│ Open │  ",  //
                "│ Save │  ",  //
                "│ Exit │  ",  //
                "└──────┘  ",  //
                "          "},
               {"0000000000",  //
                "0040000088",  //
                "0FFFFFF088",  //
                "0004000088",  //
                "0000000088",  //
                "0088888888"},
               {"7777777777",  //
                "7777777700",  //
                "7000000700",  //
                "7777777700",  //
                "7777777700",  //
                "7700000000"}};
    EXPECT_EQ(gridsAt(term, 1, 0, 6, 10), drop);
}

// A disabled item shows in the Disabled Items colour without its access key, and is not chosen.
TEST(MenuBarItems, ADisabledItemIsGreyAndNotChosen) {
    HeadlessBackend term;
    Application app(term);
    Window w(app, "frmMenu", {0, 0, 25, 80}, Border::none, "");
    MenuBar bar(w);
    std::string log;
    Menu& file = bar.addMenu("mnufile", "&File");
    bar.addItem(file, "mnuopen", "&Open").Click = [&] { log += "open "; };
    MenuItem& save = bar.addItem(file, "mnusave", "&Save");
    save.Click = [&] { log += "save "; };
    // addItem() gives a reference to the item in the menu, so it can still be disabled after its
    // handler is set.
    save.enabled = false;
    w.show();
    // The letter s finds Save disabled and leaves the menu open; Down then lights Save, and Enter
    // has no effect on it either.
    term.keys({Key::alt('F'), Key::character('s'), Key::down, Key::enter});
    app.doEvents();
    EXPECT_EQ(log, "");
    EXPECT_TRUE(bar.isDropped());
    EXPECT_EQ(textAt(term, 3, 2, 4), "Save");
    EXPECT_EQ(fgAt(term, 3, 2, 4), "8888");
    EXPECT_EQ(bgAt(term, 3, 2, 4), "0000");  // lit: Enter found it, and chose nothing
    term.keys({Key::up, Key::enter});
    app.doEvents();
    EXPECT_EQ(log, "open ");
    EXPECT_FALSE(bar.isActive());
}

// A window of three rows whose menus drop down below it, over a window behind.
TEST(MenuBarMouse, ADropDownBelowItsWindowFollowsTheMouse) {
    HeadlessBackend term;
    Application app(term);
    MenuWindow behind(app);
    // Three rows with a border leave one client row, screen row 4, for the bar, so the drop-down
    // has to be painted and clicked outside the window's own rectangle.
    Window setup(app, "frmSetup", {3, 8, 3, 40}, Border::single, "Setup");
    MenuBar bar(setup);
    std::string log;
    Menu& date = bar.addMenu("mnudate", "DATE");
    bar.addItem(date, "mnuone", "&One").Click = [&] { log += "one "; };
    bar.addItem(date, "mnutwo", "&Two").Click = [&] { log += "two "; };
    behind.show();
    setup.show();
    term.click(4, 11);  // the title DATE, on the client row of the small window
    app.doEvents();
    ASSERT_TRUE(bar.isDropped());
    int row = rowHolding(term, "│ Two │");
    ASSERT_GT(row, 5);  // below the small window
    term.click(row, 12);
    app.doEvents();
    EXPECT_EQ(log, "two ");
    EXPECT_FALSE(bar.isActive());

    term.click(4, 11).click(11, 15);  // open, then a click elsewhere only closes the menu
    app.doEvents();
    EXPECT_FALSE(bar.isActive());
    EXPECT_EQ(behind.List1.ListIndex(), -1);
    term.click(11, 15);  // with the menu closed the window behind gets the mouse
    app.doEvents();
    EXPECT_EQ(behind.List1.ListIndex(), 1);
}

TEST(MenuBarBuilding, TitlesMayComeBeforeTheirItems) {
    HeadlessBackend term;
    Application app(term);
    Window w(app, "frmMenu", {0, 0, 25, 80}, Border::none, "");
    MenuBar bar(w);
    // The pointers are kept while nine menus and then nine items are added, so addMenu() and
    // addItem() must leave earlier entries where they are in memory, or the first pointers would
    // dangle.
    std::vector<Menu*> menus;
    for (const char* title : {"&A", "&B", "&C", "&D", "&E", "&F", "&G", "&H", "&I"}) {
        menus.push_back(&bar.addMenu(title, title));
    }
    std::vector<MenuItem*> items;
    for (const char* caption : {"&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9"}) {
        items.push_back(&bar.addItem(*menus.front(), caption, caption));
    }
    std::string log;
    for (MenuItem* item : items) {
        // Each handler holds its own copy of the item pointer and shares log. The name was given
        // the same text as the caption, ampersand included, hence "&9&1" below.
        item->Click = [&log, item] { log += item->name; };
    }
    w.show();
    term.keys({Key::alt('A'), Key::character('9'), Key::alt('A'), Key::character('1')});
    app.doEvents();
    ASSERT_EQ(bar.menus().front().items.size(), 9u);
    EXPECT_EQ(log, "&9&1");
}

}  // namespace
}  // namespace ui::testing
