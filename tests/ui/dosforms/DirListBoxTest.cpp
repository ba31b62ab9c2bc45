#include "ui/dosforms/DirListBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/DosError.h"
#include "tests/ui/dosforms/ListsFixture.h"

namespace ui::testing {
namespace {

using Lines = std::vector<std::string>;

std::string repeat(char ch, int n) {
    return std::string(n, ch);
}

class DirListBoxTest : public DosListsTest {
protected:
    // C:\MORAK\SRC holds the directories beta, Alpha and the hidden .git, a link to C:\OTHER
    // and a file.
    void SetUp() override {
        drive.makeDir("MORAK/SRC/beta");
        drive.makeDir("MORAK/SRC/Alpha");
        drive.makeDir("MORAK/SRC/.git");
        drive.makeDir("OTHER/INSIDE");
        drive.write("MORAK/SRC/gamma.c", "int x;\n");
        std::filesystem::create_symlink(drive.root() / "OTHER", drive / "MORAK/SRC/link");
    }
};

// The parents from the root, the open directory, its subdirectories sorted without regard to
// case, each a step further in; the open directory highlighted, reversed while the list has the
// focus and in the marks' colour when it has not.
TEST_F(DirListBoxTest, ShowsParentsTheOpenDirectoryAndItsSubdirectories) {
    open();
    w->Dir1.setPath("c:\\morak\\src");
    run();
    EXPECT_EQ(w->Dir1.Path(), "C:\\MORAK\\SRC");
    EXPECT_EQ(linesOf(w->Dir1),
              (Lines{"C:\\", "C:\\MORAK", "C:\\MORAK\\SRC", "C:\\MORAK\\SRC\\Alpha",
                     "C:\\MORAK\\SRC\\beta", "C:\\MORAK\\SRC\\link"}));
    EXPECT_EQ(w->Dir1.Text(), "C:\\MORAK\\SRC");
    Grids expected;
    expected.text = {"C:\\                 ", " MORAK\\             ", "  SRC\\              ",
                     "   Alpha            ",  "   beta             ",  "   link             "};
    expected.fg = {repeat('0', 20), repeat('0', 20), repeat('5', 20),
                   repeat('0', 20), repeat('0', 20), repeat('0', 20)};
    expected.bg = {repeat('5', 20), repeat('5', 20), repeat('0', 20),
                   repeat('5', 20), repeat('5', 20), repeat('5', 20)};
    EXPECT_EQ(at(2, 2, 6, 20), expected);

    term.key(Key::tab);
    run();
    // Greyed while another control has the focus.
    expected.fg[2] = repeat('8', 20);
    expected.bg[2] = repeat('0', 20);
    EXPECT_EQ(at(2, 2, 6, 20), expected);
}

// A directory whose name code page 852 cannot hold shows as its characters, a wide one in two
// cells, in the directory list, the file list and the drive list alike. A Czech name that 852
// holds shows as ever, though its 852 bytes look like UTF-8 (ěž reads as an Arabic letter).
TEST_F(DirListBoxTest, HostNamesThatCodePage852CannotHoldShowAsTheirCharacters) {
    drive.makeDir("漢字/π");
    drive.makeDir("漢字/Těžba");
    drive.write("漢字/ω.c", "x");
    drive.write("漢字/šťáva.c", "x");
    mapDrive('D', drive / "漢字");
    mapDrive('E', drive / "漢字/Těžba");
    open();
    w->Dir1.setPath("C:\\漢字");
    w->File1.setPath("C:\\漢字");
    run();
    EXPECT_EQ(w->Dir1.Path(), "C:\\漢字");
    EXPECT_EQ(at(2, 2, 4, 20).text, (Lines{"C:\\                 ", " 漢字\\              ",
                                           "  Těžba             ", "  π                 "}));
    EXPECT_EQ(at(1, 30, 2, 20).text, (Lines{"šťáva.c             ", "ω.c                 "}));
    w->Drive1.setDrive("D:");
    run();
    EXPECT_EQ(at(1, 2, 1, 20).text, Lines{"D: [漢字]          ↓"});
    w->Drive1.setDrive("E:");
    run();
    EXPECT_EQ(at(1, 2, 1, 20).text, Lines{"E: [Těžba]         ↓"});
}

TEST_F(DirListBoxTest, PathsOpenAsTheDriveSpellsThemOrFailWithTheirStandardText) {
    drive.makeDir("DRIVE_D/OUT");
    drive.write("MORAK/notes.txt", "x");
    mapDrive('D', drive / "DRIVE_D");
    mapDrive('F', drive / "MISSING");
    open();
    struct Case {
        std::string given, path;  // the path opened, or the failure's text
    };
    const std::vector<Case> cases = {
        {"C:", "C:\\MORAK"},  // the working directory is the current one of its drive
        {"D:", "D:\\"},       // any other drive's is its root
        {"d:\\out\\", "D:\\OUT"},
        {"C:\\MORAK\\..", "C:\\"},
        {"C:\\MORAK\\SRC\\LINK", "C:\\MORAK\\SRC\\link"},  // through the link, not to OTHER
        {"C:\\NONE", "Path not found"},
        {"C:\\MORAK\\notes.txt", "Path not found"},
        {"E:\\", "Disk not ready"},  // not mapped
        {"F:", "Disk not ready"},    // mapped to a directory that is not there
    };
    for (const Case& c : cases) {
        w->Dir1.setPath("C:\\MORAK\\SRC");
        const Lines before = linesOf(w->Dir1);
        std::string outcome;
        try {
            w->Dir1.setPath(c.given);
            outcome = w->Dir1.Path();
        } catch (const dos::DosError& e) {
            outcome = e.what();
            EXPECT_EQ(w->Dir1.Path(), "C:\\MORAK\\SRC") << c.given;
            EXPECT_EQ(linesOf(w->Dir1), before) << c.given;
        }
        EXPECT_EQ(outcome, c.path) << c.given;
    }
}

TEST_F(DirListBoxTest, ChangeIsRaisedWhenThePathBecomesAnother) {
    open();
    w->Dir1.setPath("C:\\MORAK\\SRC");
    w->Dir1.setPath("c:\\Morak\\Src");  // the same directory
    w->Dir1.Refresh();
    w->Dir1.setPath("C:\\");
    EXPECT_EQ(w->events, (Lines{"Dir1 Change C:\\MORAK\\SRC", "Dir1 Change C:\\"}));
}

TEST_F(DirListBoxTest, KeysMoveTheHighlightAndALetterFindsAName) {
    open();
    struct Case {
        std::vector<Key> keys;
        std::string highlighted;
    };
    const std::vector<Case> cases = {
        {{Key::down}, "C:\\MORAK\\SRC\\Alpha"},
        {{Key::up}, "C:\\MORAK"},
        {{Key::home}, "C:\\"},
        {{Key::end}, "C:\\MORAK\\SRC\\link"},
        {{Key::character('b')}, "C:\\MORAK\\SRC\\beta"},  // by the name, not the path's "C:"
        {{Key::character('L')}, "C:\\MORAK\\SRC\\link"},
        {{Key::character('c')}, "C:\\"},
        {{Key::character('a'), Key::character('a')}, "C:\\MORAK\\SRC\\Alpha"},  // the only one
        {{Key::enter}, "C:\\MORAK\\SRC"},  // Enter is the window's: nothing opens
    };
    for (const Case& c : cases) {
        w->Dir1.setPath("C:\\MORAK\\SRC");
        for (Key key : c.keys) {
            term.key(key);
        }
        run();
        EXPECT_EQ(w->Dir1.Text(), c.highlighted) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(w->Dir1.Path(), "C:\\MORAK\\SRC");
    }
    EXPECT_EQ(w->events.back(), "Dir1 KeyPress 13");
}

TEST_F(DirListBoxTest, ADoubleClickOpensTheHighlightedDirectory) {
    open();
    w->Dir1.setPath("C:\\MORAK\\SRC");
    w->events.clear();
    term.click(6, 6);  // beta: highlighted only
    run();
    EXPECT_EQ(w->Dir1.Text(), "C:\\MORAK\\SRC\\beta");
    EXPECT_EQ(w->Dir1.Path(), "C:\\MORAK\\SRC");
    term.doubleClick(7, 6);  // link
    run();
    EXPECT_EQ(w->Dir1.Path(), "C:\\MORAK\\SRC\\link");
    EXPECT_EQ(linesOf(w->Dir1), (Lines{"C:\\", "C:\\MORAK", "C:\\MORAK\\SRC",
                                       "C:\\MORAK\\SRC\\link", "C:\\MORAK\\SRC\\link\\INSIDE"}));
    EXPECT_EQ(w->events, (Lines{"Dir1 Change C:\\MORAK\\SRC\\link"}));
}

// A directory that went away since it was listed: the double click reports it, nothing opens.
TEST_F(DirListBoxTest, ADirectoryGoneSinceItWasListedIsReported) {
    open();
    w->Dir1.setPath("C:\\MORAK\\SRC");
    std::filesystem::remove(drive / "MORAK/SRC/beta");
    term.doubleClick(6, 6);
    term.then([&] {
        EXPECT_NE(rowHolding(term, "Path not found"), -1) << term.dump();
        EXPECT_NE(rowHolding(term, "ERROR"), -1);
    });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(w->Dir1.Path(), "C:\\MORAK\\SRC");
}

// Deep in a tree the open directory stands two lines below the top, its subdirectories below
// it, and the scroll bar shows where the page stands.
TEST_F(DirListBoxTest, DeepPathsKeepTheOpenDirectoryNearTheTop) {
    std::string deep = "MORAK";
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        deep += std::string("/") + name;
    }
    for (const char* sub : {"/SUB1", "/SUB2", "/SUB3"}) {
        drive.makeDir(deep + sub);
    }
    open();
    w->Dir1.setPath("C:\\MORAK\\A\\B\\C\\D\\E\\F");
    run();
    EXPECT_EQ(w->Dir1.ListCount(), 11);
    EXPECT_EQ(w->Dir1.TopIndex(), 5);
    const auto row = [](std::string text, const char* bar) {
        text.resize(19, ' ');
        return text + bar;
    };
    EXPECT_EQ(at(2, 2, 6, 20).text, (Lines{row("     D\\", "↑"), row("      E\\", "░"),
                                           row("       F\\", "░"), row("        SUB1", "░"),
                                           row("        SUB2", "█"), row("        SUB3", "↓")}));
}

TEST_F(DirListBoxTest, RefreshReadsTheDirectoryAgainKeepingTheHighlight) {
    open();
    w->Dir1.setPath("C:\\MORAK\\SRC");
    w->Dir1.setListIndex(4);  // beta
    drive.makeDir("MORAK/SRC/Aardvark");
    w->Dir1.Refresh();
    EXPECT_EQ(w->Dir1.ListCount(), 7);
    EXPECT_EQ(w->Dir1.Text(), "C:\\MORAK\\SRC\\beta");
    std::filesystem::remove(drive / "MORAK/SRC/beta");
    w->Dir1.Refresh();
    EXPECT_EQ(w->Dir1.Text(), "C:\\MORAK\\SRC");
}

// Unloaded, the list is back at the working directory, read again when its window next loads.
TEST_F(DirListBoxTest, UnloadingReturnsToTheWorkingDirectory) {
    open();
    w->Dir1.setPath("C:\\MORAK\\SRC");
    ASSERT_TRUE(w->unload());
    EXPECT_EQ(w->Dir1.Path(), "C:\\MORAK");
    EXPECT_EQ(w->Dir1.ListCount(), 0);
    w->Dir1.Refresh();
    EXPECT_EQ(linesOf(w->Dir1), (Lines{"C:\\", "C:\\MORAK", "C:\\MORAK\\SRC"}));
}

}  // namespace
}  // namespace ui::testing
