#include "ui/dosforms/FileListBox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/DosError.h"
#include "tests/support/ChildProcess.h"
#include "tests/ui/dosforms/ListsFixture.h"

namespace ui::testing {
namespace {

using Lines = std::vector<std::string>;
using Special = dos::test::TempDrive::Special;

std::string repeat(char ch, int n) {
    return std::string(n, ch);
}

class FileListBoxTest : public DosListsTest {
protected:
    // C:\MORAK holds files in both cases, a dot file, a read-only file, a directory, a FIFO, a
    // socket, links to a file, to /dev/null and to nothing.
    void SetUp() override {
        for (const char* name : {"b.TXT", "A.c", "readme", ".profile", "Zeta.pas", "ro.txt"}) {
            drive.write(std::string("MORAK/") + name, "x");
        }
        ::chmod((drive / "MORAK/ro.txt").c_str(), 0444);
        drive.makeDir("MORAK/SUBDIR");
        drive.makeSpecial("MORAK/pipe", Special::fifo);
        drive.makeSpecial("MORAK/sock", Special::socket);
        drive.makeSpecial("MORAK/null", Special::device);
        std::filesystem::create_symlink("A.c", drive / "MORAK/link.c");
        std::filesystem::create_symlink("nowhere", drive / "MORAK/dangling");
    }
};

// Regular files only, sorted without regard to case: no hidden or system files, no directory;
// nothing highlighted until the user moves there.
TEST_F(FileListBoxTest, ShowsTheFilesOfItsDirectorySortedWithoutCase) {
    open();
    EXPECT_EQ(w->File1.Path(), "C:\\MORAK");
    EXPECT_EQ(w->File1.Pattern(), "*.*");
    EXPECT_EQ(linesOf(w->File1), (Lines{"A.c", "b.TXT", "link.c", "readme", "ro.txt", "Zeta.pas"}));
    EXPECT_EQ(w->File1.ListIndex(), -1);
    EXPECT_EQ(w->File1.Text(), "");
    term.keys({Key::tab, Key::tab, Key::down});
    run();
    EXPECT_EQ(w->File1.Text(), "A.c");
    Grids expectedLook;
    expectedLook.text = {"A.c" + repeat(' ', 17), "b.TXT" + repeat(' ', 15),
                         "link.c" + repeat(' ', 14)};
    expectedLook.fg = {repeat('3', 20), repeat('0', 20), repeat('0', 20)};
    expectedLook.bg = {repeat('0', 20), repeat('3', 20), repeat('3', 20)};
    EXPECT_EQ(at(1, 30, 3, 20), expectedLook);
}

TEST_F(FileListBoxTest, PatternAndAttributesChooseTheFiles) {
    open();
    struct Case {
        std::string pattern;
        FileAttributes attributes;
        Lines names;
    };
    const FileAttributes plain;
    const std::vector<Case> cases = {
        {"*.C", plain, {"A.c", "link.c"}},
        {"?.*", plain, {"A.c", "b.TXT"}},
        {"*.*",
         {.hidden = true},
         {".profile", "A.c", "b.TXT", "link.c", "readme", "ro.txt", "Zeta.pas"}},
        {"*",
         {.system = true},
         {"A.c", "b.TXT", "dangling", "link.c", "null", "pipe", "readme", "ro.txt", "sock",
          "Zeta.pas"}},
        {"*.*", {.archive = false}, {}},
    };
    for (const Case& c : cases) {
        w->File1.setPattern(c.pattern);
        w->File1.setAttributes(c.attributes);
        EXPECT_EQ(linesOf(w->File1), c.names) << c.pattern;
    }
}

// Read as an ordinary user, for whom the file's permission bits hold even under root.
TEST_F(FileListBoxTest, AReadOnlyFileIsShownOnlyWhenReadOnlyFilesAre) {
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(drive.root())) {
        GTEST_SKIP() << *why;
    }
    open();
    const std::string shown = support::RunInChild(
        [&] {
            std::string names;
            for (FileAttributes attributes :
                 {FileAttributes{}, FileAttributes{.readOnly = false}}) {
                w->File1.setAttributes(attributes);
                for (const std::string& name : linesOf(w->File1)) {
                    names += name + " ";
                }
                names += "| ";
            }
            return names;
        },
        {drive.root(), std::nullopt});
    EXPECT_EQ(shown,
              "A.c b.TXT link.c readme ro.txt Zeta.pas | A.c b.TXT link.c readme Zeta.pas | ");
}

// On a line the double click highlights it first; below the last line nothing is highlighted.
TEST_F(FileListBoxTest, ADoubleClickRaisesDblClick) {
    drive.makeDir("EMPTY");
    open();
    term.click(2, 32);
    run();
    EXPECT_EQ(w->File1.Text(), "b.TXT");
    EXPECT_TRUE(w->File1.hasFocus());
    term.doubleClick(3, 32);
    run();
    w->File1.setPath("C:\\EMPTY");
    term.doubleClick(1, 32);
    run();
    EXPECT_EQ(w->events, (Lines{"File1 DblClick link.c", "File1 DblClick "}));
}

// Disabled, the list shows its files in its own colours and takes neither the focus nor the
// mouse, so no line is ever highlighted.
TEST_F(FileListBoxTest, ADisabledListShowsItsFilesAndTakesNothing) {
    open();
    w->File1.setEnabled(false);
    term.keys({Key::tab, Key::tab, Key::down});
    term.click(2, 32);
    term.doubleClick(2, 32);
    run();
    EXPECT_FALSE(w->File1.hasFocus());
    EXPECT_EQ(w->File1.Text(), "");
    EXPECT_TRUE(w->events.empty());
    EXPECT_EQ(at(1, 30, 1, 20).text, Lines{"A.c" + repeat(' ', 17)});
    EXPECT_EQ(at(1, 30, 2, 20).fg, (Lines{repeat('0', 20), repeat('0', 20)}));
    EXPECT_EQ(at(1, 30, 2, 20).bg, (Lines{repeat('3', 20), repeat('3', 20)}));
}

TEST_F(FileListBoxTest, AnotherPathShowsItsFilesOrFailsChangingNothing) {
    drive.write("OUT/new.c", "x");
    open();
    w->File1.setListIndex(1);
    EXPECT_EQ(dos::test::outcome([&] { w->File1.setPath("C:\\NONE"); }), "Path not found");
    EXPECT_EQ(w->File1.Path(), "C:\\MORAK");
    EXPECT_EQ(w->File1.Text(), "b.TXT");
    w->File1.setPath("C:\\OUT");
    EXPECT_EQ(linesOf(w->File1), Lines{"new.c"});
    EXPECT_EQ(w->File1.Text(), "");
}

TEST_F(FileListBoxTest, RefreshKeepsTheHighlightedFileWhileItIsThere) {
    open();
    w->File1.setListIndex(1);  // b.TXT
    drive.write("MORAK/0new.c", "x");
    w->File1.Refresh();
    EXPECT_EQ(w->File1.List(0), "0new.c");
    EXPECT_EQ(w->File1.Text(), "b.TXT");
    std::filesystem::remove(drive / "MORAK/b.TXT");
    w->File1.Refresh();
    EXPECT_EQ(w->File1.Text(), "");
}

}  // namespace
}  // namespace ui::testing
