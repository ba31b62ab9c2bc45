#include "files/ExtractPicker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/files/PickerTest.h"

namespace files::testing {
namespace {

using catalog::testing::Record;
using ui::Key;
using Lines = std::vector<std::string>;

const std::string kGuess = "int main(void) { return 0; }\r\n";

class ExtractPickerTest : public PickerTest {
protected:
    [[nodiscard]] ExtractPicker& picker() const { return morak->FrmAdresar; }
    // Opens a directory in Dir1 the way the user does: the highlight to its line, then Enter.
    void openInDir1(const std::string& path) { PickerTest::openInDir1(picker().Dir1, path); }
    void highlightInDir1(const std::string& path) {
        PickerTest::highlightInDir1(picker().Dir1, path);
    }
    // From the focus in Dir1: Tab to Drive1, Tab to OK, Enter.
    void pressOK() { term.keys({Key::tab, Key::tab, Key::enter}); }
    // The files window back as it was: its line still selected, its list not read again (a
    // record added behind its back does not show).
    void expectFilesWindowAsItWas(int line) const {
        EXPECT_TRUE(morak->frmSoubory.visible());
        EXPECT_FALSE(picker().visible());
        EXPECT_FALSE(morak->frmSkupiny.visible());
        EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), line);
        EXPECT_EQ(listed().size(), 2u);
    }
    void addRecordBehindItsBack() const {
        writeFile("HRY.DAT", hanoi + guess + Record("Added meanwhile", "X", "NEW.C"));
    }
};

// The whole window over a small working directory: the lists at the working directory, the
// focus in Dir1, the disabled file list in its own colours, 0 on 3.
TEST_F(ExtractPickerTest, LayoutOfEveryControl) {
    startInSmallDirectory();
    picker().show();
    app->refresh();
    ui::testing::Grids expected;
    expected.text = {
        "┌────────────────────────── Extract ───────────────────────────┐",
        "│                                                              │",
        "│   Destination (directory):                                   │",
        "│                                                              │",
        "│   C: [drive_c]      ↓    A.C                        OK   ▄   │",
        "│   C:\\                    b.TXT                     ▀▀▀▀▀▀▀   │",
        "│    PICK\\                                                     │",
        "│     SUB                                                      │",
        "│                                                              │",
        "│                                                              │",
        "│                                                              │",
        "│                                                              │",
        "│                                                              │",
        "│                                                              │",
        "│                                                    <Esc>     │",
        "│                                                              │",
        "└──────────────────────────────────────────────────────────────┘",
    };
    expected.fg.assign(17, repeat('0', 64));
    expected.fg[0] = repeat('0', 27) + repeat('F', 9) + repeat('0', 28);
    expected.fg[6] = "0000" + repeat('5', 19) + repeat('0', 41);
    expected.fg[14] = repeat('0', 27) + repeat('0', 22) + "0000" + "11111" + "000000";
    const std::string lists = "7777" + repeat('5', 19) + "7777" + repeat('3', 22) + repeat('7', 15);
    borderInActiveColour(expected);
    expected.bg.assign(17, repeat('7', 64));
    expected.bg[0] = repeat('7', 27) + repeat('1', 9) + repeat('7', 28);
    expected.bg[4] =
        "7777" + repeat('2', 18) + "77777" + repeat('3', 22) + "777" + repeat('6', 7) + "77777";
    for (int row = 5; row <= 13; ++row) {
        expected.bg[row] = lists;
    }
    expected.bg[6] = "7777" + repeat('0', 19) + "7777" + repeat('3', 22) + repeat('7', 15);
    expected.bg[14] = expected.bg[15] = repeat('7', 27) + repeat('3', 22) + repeat('7', 15);
    EXPECT_EQ(windowGrids(picker()), expected);
}

// Extract from the keyboard: the focus goes back to the list first, so the files window comes
// back with it there. The picker's focus order leaves the file list out, and Esc in Dir1 goes
// back to the files window as it was.
TEST_F(ExtractPickerTest, ExtractOpensThePickerAndEscGoesBackAsItWas) {
    openGroup("GAMES", 1);
    term.keys({Key::tab, Key::tab, Key::tab, Key::tab, Key::tab});
    run();
    ASSERT_EQ(morak->frmSoubory.activeControl(), &morak->frmSoubory.Cmdextrakt);
    term.key(Key::enter);
    run();
    EXPECT_TRUE(picker().visible());
    EXPECT_FALSE(morak->frmSoubory.visible());
    EXPECT_TRUE(morak->frmSoubory.loaded());
    EXPECT_EQ(picker().Dir1.Path(), "C:\\MORAK");
    EXPECT_EQ(picker().activeControl(), &picker().Dir1);
    Lines order;
    for (int i = 0; i < 3; ++i) {
        term.key(Key::tab);
        run();
        order.push_back(picker().activeControl()->name());
    }
    EXPECT_EQ(order, (Lines{"Drive1", "CmdAno", "Dir1"}));
    addRecordBehindItsBack();
    term.key(Key::esc);
    run();
    expectFilesWindowAsItWas(1);
    EXPECT_EQ(morak->frmSoubory.activeControl(), &morak->frmSoubory.List1);
    EXPECT_EQ(term.errorBeeps(), 0);
}

// Esc in Drive1 or on OK does nothing; the file list takes neither the focus nor a click.
TEST_F(ExtractPickerTest, EscElsewhereDoesNothingAndTheFileListTakesNothing) {
    openExtractPicker();
    term.keys({Key::tab, Key::esc, Key::tab, Key::esc});
    term.click(8, 40);
    run();
    EXPECT_TRUE(picker().visible());
    EXPECT_EQ(picker().activeControl(), &picker().CmdAno);
    EXPECT_EQ(picker().File1.Text(), "");
    EXPECT_GT(picker().File1.ListCount(), 0);
}

// The destination is the directory open in Dir1, handed over with one backslash at its end, a
// root as it is; a line only highlighted is not the destination.
TEST_F(ExtractPickerTest, TheDirectoryOpenInDir1IsHandedOver) {
    recordArgumentsOf("pkunzip");
    struct Case {
        std::string open, highlight, dir;
    };
    const std::vector<Case> cases = {
        {"C:\\", "", "C:\\"},
        {"C:\\OUT", "", "C:\\OUT\\"},
        {"C:\\", "C:\\OUT", "C:\\"},
    };
    for (const Case& c : cases) {
        openExtractPicker(1);
        term.keys({Key::up, Key::enter});
        if (c.open != "C:\\") {
            openInDir1(c.open);
        }
        if (!c.highlight.empty()) {
            highlightInDir1(c.highlight);
        }
        pressOK();
        run();
        EXPECT_EQ(recordedArguments(), (Lines{"-e", "-o", "HRY", "GUESS.C", c.dir})) << c.dir;
        expectFilesWindowAsItWas(1);
    }
}

// With the real archiver: the file lands in the root, in a subdirectory (one with blanks in its
// name too), or through a link to a directory in the directory it leads to; the next Extract
// shows the picker there again.
TEST_F(ExtractPickerTest, TheFileLandsInTheChosenDirectory) {
    std::filesystem::create_directories(onDrive("REAL"));
    std::filesystem::create_directories(onDrive("MY FILES"));
    std::filesystem::create_directory_symlink(onDrive("REAL"), onDrive("LINKED"));
    struct Case {
        std::string open, highlight, lands;
    };
    const std::vector<Case> cases = {
        {"C:\\", "", "GUESS.C"},
        {"C:\\OUT", "", "OUT\\GUESS.C"},
        {"C:\\", "C:\\REAL", "GUESS.C"},
        {"C:\\LINKED", "", "REAL\\GUESS.C"},
        {"C:\\MY FILES", "", "MY FILES\\GUESS.C"},
    };
    for (const Case& c : cases) {
        for (const char* old : {"GUESS.C", "OUT\\GUESS.C", "REAL\\GUESS.C"}) {
            std::filesystem::remove(onDrive(old));
        }
        openExtractPicker(1);
        addRecordBehindItsBack();
        term.keys({Key::up, Key::enter});
        if (c.open != "C:\\") {
            openInDir1(c.open);
        }
        if (!c.highlight.empty()) {
            highlightInDir1(c.highlight);
        }
        pressOK();
        run();
        EXPECT_EQ(onDriveText(c.lands), kGuess) << c.open << " " << c.highlight;
        EXPECT_FALSE(std::filesystem::is_symlink(onDrive(c.lands)));
        expectFilesWindowAsItWas(1);
        EXPECT_FALSE(std::filesystem::exists(hostPath("list.lst")));
        term.click(22, 28);  // Extract again
        run();
        EXPECT_EQ(picker().Dir1.Path(), c.open);
        EXPECT_EQ(picker().File1.Path(), c.open);
        writeFile("HRY.DAT", hanoi + guess);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(onDrive("LINKED")));
    EXPECT_EQ(term.errorBeeps(), 0);
}

// After an extraction the file list shows the new file: the picker reads its directory again.
TEST_F(ExtractPickerTest, TheFileListShowsTheExtractedFileNextTime) {
    openExtractPicker(1);
    term.keys({Key::up, Key::enter});
    openInDir1("C:\\OUT");
    pressOK();
    term.click(22, 28);
    run();
    EXPECT_EQ(picker().File1.ListCount(), 2);
    EXPECT_EQ(picker().File1.List(0), "GUESS.C");
}

TEST_F(ExtractPickerTest, ADriveThatIsNotReadyIsSetBack) {
    dos::DriveMap drives = fs->drives();
    drives.set('Z', root / "NO_SUCH_DIR");
    fs = std::make_unique<dos::FileSystem>(drives, cwd);
    openExtractPicker();
    term.keys({Key::up, Key::enter});
    openInDir1("C:\\OUT");
    term.keys({Key::tab, Key::end});
    answer("Disk not ready", "ERROR", Key::enter);
    run();
    EXPECT_EQ(boxes, Lines{"ERROR: Disk not ready"});
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(picker().Drive1.Drive(), "C:");
    EXPECT_EQ(picker().Dir1.Path(), "C:\\OUT");
    EXPECT_EQ(picker().File1.Path(), "C:\\OUT");
}

}  // namespace
}  // namespace files::testing
