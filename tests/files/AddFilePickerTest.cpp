#include "files/AddFilePicker.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog/FileNames.h"
#include "tests/files/PickerTest.h"
#include "tests/operations/ArchiveContents.h"

namespace files::testing {
namespace {

using catalog::testing::Record;
using ui::Key;
using Lines = std::vector<std::string>;

class AddFilePickerTest : public PickerTest {
protected:
    [[nodiscard]] AddFilePicker& picker() const { return morak->FrmLokalita; }
    // Opens a directory in Dir1 the way the user does: the highlight to its line, then Enter.
    void openInDir1(const std::string& path) { PickerTest::openInDir1(picker().Dir1, path); }
    // From the focus in Dir1: the file list and its first line.
    void highlightFirstFile() { term.keys({Key::tab, Key::tab, Key::down}); }
    [[nodiscard]] Lines filesListed() const {
        Lines names;
        for (int i = 0; i < picker().File1.ListCount(); ++i) {
            names.push_back(picker().File1.List(i));
        }
        return names;
    }
    void expectNothingFiled() const {
        EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
        EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
        EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    }
};

// The whole window over a small working directory: the lists at the working directory, the
// focus in Dir1 on the open directory's line, no file highlighted, no hidden file offered.
TEST_F(AddFilePickerTest, LayoutOfEveryControl) {
    startInSmallDirectory();
    picker().show();
    app->refresh();
    ui::testing::Grids expected;
    expected.text = {
        "┌────────────────────────── Add new ──────────────────────────┐",
        "│                                                             │",
        "│  File to be added to MORAK:                                 │",
        "│                                                             │",
        "│  C: [drive_c]       ↓    A.C                        OK   ▄  │",
        "│  C:\\                     b.TXT                     ▀▀▀▀▀▀▀  │",
        "│   PICK\\                                                     │",
        "│    SUB                                               OR     │",
        "│                                                             │",
        "│                                                  <DblClick> │",
        "│                                                  <KeyPress> │",
        "│                                                             │",
        "│                                                             │",
        "│                                                             │",
        "│                                                             │",
        "│                                                             │",
        "│                                                    <Esc>    │",
        "└─────────────────────────────────────────────────────────────┘",
    };
    const std::string lists = "777" + repeat('5', 20) + "7777" + repeat('3', 22) + repeat('7', 14);
    const std::string fileListOnly = repeat('7', 27) + repeat('3', 22) + repeat('7', 14);
    expected.fg.assign(18, repeat('0', 63));
    expected.fg[0] = repeat('0', 27) + repeat('F', 9) + repeat('0', 27);
    expected.fg[6] = "000" + repeat('5', 20) + repeat('0', 40);
    expected.fg[16] = repeat('0', 53) + "11111" + repeat('0', 5);
    borderInActiveColour(expected);
    expected.bg.assign(18, repeat('7', 63));
    expected.bg[0] = repeat('7', 27) + repeat('1', 9) + repeat('7', 27);
    expected.bg[4] =
        "777" + repeat('2', 19) + "77777" + repeat('3', 22) + "777" + repeat('6', 7) + "7777";
    for (int row = 5; row <= 14; ++row) {
        expected.bg[row] = lists;
    }
    expected.bg[6] = "777" + repeat('0', 20) + "7777" + repeat('3', 22) + repeat('7', 14);
    expected.bg[15] = expected.bg[16] = fileListOnly;
    EXPECT_EQ(windowGrids(picker()), expected);
    EXPECT_EQ(picker().File1.Text(), "");
}

TEST_F(AddFilePickerTest, AddNewHidesBothWindowsAndTheFocusStartsInDir1) {
    openAddPicker();
    EXPECT_TRUE(picker().visible());
    EXPECT_FALSE(morak->frmSoubory.visible());
    EXPECT_TRUE(morak->frmSoubory.loaded());
    EXPECT_FALSE(morak->frmSkupiny.visible());
    EXPECT_EQ(picker().Dir1.Path(), "C:\\MORAK");
    EXPECT_EQ(picker().File1.Path(), "C:\\MORAK");
    EXPECT_EQ(picker().Drive1.Drive(), "C:");
    Lines order;
    for (int i = 0; i < 5; ++i) {
        order.push_back(picker().activeControl()->name());
        term.key(Key::tab);
        run();
    }
    EXPECT_EQ(order, (Lines{"Dir1", "Drive1", "File1", "CmdOK", "Dir1"}));
}

// Enter in Dir1 opens the highlighted directory and the file list follows it, hidden and system
// files left out; a drive chosen in Drive1 opens its current directory.
TEST_F(AddFilePickerTest, TheListsFollowOneAnother) {
    writeOnDrive("SRC\\.secret", "x");
    ASSERT_EQ(::mkfifo(onDrive("SRC\\pipe").c_str(), 0600), 0);
    writeOnDrive("DRIVE_D\\NOTES.TXT", "x");
    dos::DriveMap drives = fs->drives();
    drives.set('D', onDrive("DRIVE_D"));
    fs = std::make_unique<dos::FileSystem>(drives, cwd);
    openAddPicker();
    term.keys({Key::up, Key::enter});
    run();
    EXPECT_EQ(picker().Dir1.Path(), "C:\\");
    EXPECT_EQ(picker().File1.Path(), "C:\\");
    openInDir1("C:\\SRC");
    run();
    EXPECT_EQ(picker().File1.Path(), "C:\\SRC");
    EXPECT_EQ(filesListed(), (Lines{"snake.c", "TETRIS.C"}));
    term.keys({Key::tab, Key::down});  // Drive1, the next drive
    run();
    EXPECT_EQ(picker().Drive1.Drive(), "D:");
    EXPECT_EQ(picker().Dir1.Path(), "D:\\");
    EXPECT_EQ(filesListed(), Lines{"NOTES.TXT"});
    term.key(Key::up);  // back to C:, whose current directory is the working directory
    run();
    EXPECT_EQ(picker().Dir1.Path(), "C:\\MORAK");
    EXPECT_EQ(picker().File1.Path(), "C:\\MORAK");
    EXPECT_EQ(term.errorBeeps(), 0);
}

// A drive that cannot be read: the beep, "Disk not ready" titled ERROR, and the drive list shows
// the drive of the directory list again, which stays where it was; from the list or the keys.
TEST_F(AddFilePickerTest, ADriveThatIsNotReadyIsSetBack) {
    dos::DriveMap drives = fs->drives();
    drives.set('Z', root / "NO_SUCH_DIR");
    fs = std::make_unique<dos::FileSystem>(drives, cwd);
    openAddPicker();
    term.keys({Key::up, Key::enter});
    openInDir1("C:\\SRC");
    term.key(Key::tab);
    run();
    for (const std::vector<Key>& choose :
         {std::vector<Key>{Key::end}, std::vector<Key>{Key::altDown, Key::end, Key::enter}}) {
        boxes.clear();
        for (Key key : choose) {
            term.key(key);
        }
        answer("Disk not ready", "ERROR", Key::enter);
        run();
        EXPECT_EQ(boxes, Lines{"ERROR: Disk not ready"});
        EXPECT_EQ(picker().Drive1.Drive(), "C:");
        EXPECT_EQ(picker().Dir1.Path(), "C:\\SRC");
        EXPECT_EQ(picker().File1.Path(), "C:\\SRC");
        EXPECT_TRUE(picker().Drive1.hasFocus());
    }
    EXPECT_EQ(term.errorBeeps(), 2);
}

// OK, Enter or a double click in the file list hand over the full path, one backslash between
// directory and name, a root as it is; the picker comes back later at that directory.
TEST_F(AddFilePickerTest, TheHandOverJoinsDirectoryAndNameWithOneBackslash) {
    writeOnDrive("ROOT.C", "int root;\r\n");
    recordArgumentsOf("pkzip");
    struct Case {
        std::string dir, letter, name;
        std::vector<Key> keys;  // with the file highlighted
        bool doubleClick;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"C:\\", "r", "ROOT.C", {Key::tab, Key::enter}, false, "C:\\ROOT.C"},  // OK
        {"C:\\SRC", "t", "TETRIS.C", {Key::enter}, false, "C:\\SRC\\TETRIS.C"},
        {"C:\\SRC", "s", "snake.c", {}, true, "C:\\SRC\\snake.c"},
    };
    for (const Case& c : cases) {
        writeFile("HRY.DAT", hanoi + guess);
        writeFile("HRY.IDX", " 2 \r\n");
        boxes.clear();
        openAddPicker();
        term.keys({Key::up, Key::enter});
        if (c.dir != "C:\\") {
            openInDir1(c.dir);
        }
        term.keys({Key::tab, Key::tab});
        term.type(c.letter);
        for (Key key : c.keys) {
            term.key(key);
        }
        if (c.doubleClick) {
            term.doubleClick(7, 36);  // the file list's first line: the highlighted one
        }
        typeHeader({"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"});
        answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
        answer("Delete original file " + catalog::ShownName(c.name) + " ?", "MORAK",
               Key::character('n'));
        run();
        EXPECT_EQ(recordedArguments(), (Lines{"-a", "HRY", c.path})) << c.path;
        EXPECT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
        EXPECT_EQ(readFile("HRY.DAT"),
                  hanoi + guess + Record("Tetris", "A. Pajitnov", c.name, "1984", "C", "Moscow"));
        EXPECT_TRUE(morak->frmSoubory.visible());
        EXPECT_FALSE(picker().visible());
        EXPECT_EQ(listed().size(), 3u);
        term.click(22, 4);  // Add new again: the directory used last
        run();
        EXPECT_TRUE(picker().visible());
        EXPECT_EQ(picker().Dir1.Path(), c.dir);
    }
    EXPECT_EQ(term.errorBeeps(), 0);
}

// No file highlighted, by any of the three ways: the beep, "File not highlighted", and the
// picker starts again at the working directory; nothing is filed.
TEST_F(AddFilePickerTest, WithoutAFileThePickerStartsAgain) {
    std::filesystem::create_directories(onDrive("EMPTY"));
    struct Case {
        std::string dir;
        std::vector<Key> keys;  // from the focus in Dir1
        bool doubleClick;
    };
    const std::vector<Case> cases = {
        {"C:\\EMPTY", {Key::tab, Key::tab, Key::tab, Key::enter}, false},  // OK
        {"C:\\EMPTY", {Key::tab, Key::tab, Key::enter}, false},            // Enter in File1
        {"C:\\EMPTY", {}, true},                                           // a double click
        {"C:\\SRC", {Key::tab, Key::tab, Key::tab, Key::enter}, false},    // files, none chosen
    };
    for (const Case& c : cases) {
        boxes.clear();
        openAddPicker();
        const int beeps = term.errorBeeps();
        term.keys({Key::up, Key::enter});
        openInDir1(c.dir);
        for (Key key : c.keys) {
            term.key(key);
        }
        if (c.doubleClick) {
            term.doubleClick(10, 40);
        }
        answer("File not highlighted", "MORAK", Key::enter);
        run();
        EXPECT_EQ(boxes, Lines{"MORAK: File not highlighted"}) << c.dir;
        EXPECT_EQ(term.errorBeeps(), beeps + 1);
        EXPECT_TRUE(picker().visible());
        EXPECT_FALSE(morak->frmSoubory.visible());
        EXPECT_EQ(picker().Dir1.Path(), "C:\\MORAK");
        EXPECT_EQ(picker().File1.Path(), "C:\\MORAK");
        EXPECT_EQ(picker().activeControl(), &picker().Dir1);
        expectNothingFiled();
    }
}

// A name the catalogue cannot hold is refused at the hand-over: the beep, the message, the
// picker stays where it is, and nothing is written.
TEST_F(AddFilePickerTest, ANameTheCatalogueCannotHoldIsRefused) {
    const Lines names = {"TOOLONGNAME.PAS", "my file.c", "a,b.c", "\xC3\xA9t\xC3\xA9.c",
                         "tab\t.c",         "a>b.c",     "a\\b.c"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A backslash is a character of a host name, not a directory.
        const std::filesystem::path dir = root / "ODD" / std::to_string(i);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / names[i]) << "x";
    }
    openAddPicker();
    term.keys({Key::up, Key::enter});
    openInDir1("C:\\ODD");
    run();
    for (std::size_t i = 0; i < names.size(); ++i) {
        boxes.clear();
        const int beeps = term.errorBeeps();
        const std::string dir = "C:\\ODD\\" + std::to_string(i);
        openInDir1(dir);
        term.keys({Key::tab, Key::tab, Key::down, Key::enter});
        answer("File name not allowed in MORAK.", "MORAK", Key::enter);
        run();
        EXPECT_EQ(boxes, Lines{"MORAK: File name not allowed in MORAK."}) << names[i];
        EXPECT_EQ(term.errorBeeps(), beeps + 1);
        EXPECT_TRUE(picker().visible());
        EXPECT_EQ(picker().Dir1.Path(), dir);
        EXPECT_FALSE(picker().File1.Text().empty());  // still highlighted
        term.keys({Key::shiftTab, Key::shiftTab});
        openInDir1("C:\\ODD");
    }
    expectNothingFiled();
}

// The catalogue's own files in the working directory are refused like a name it cannot hold:
// filed, they would be offered for deletion.
TEST_F(AddFilePickerTest, TheCataloguesOwnFilesAreRefused) {
    for (const char* own : {"HRY.DAT", "hry.idx", "HRY.ZIP", "SKUPINY.CIT", "text.idx"}) {
        SCOPED_TRACE(own);
        boxes.clear();
        openAddPicker();
        term.then([this, own] {
            for (int i = 0; i < picker().File1.ListCount(); ++i) {
                if (catalog::UpperCase(picker().File1.List(i)) == catalog::UpperCase(own)) {
                    picker().File1.setListIndex(i);
                }
            }
            ASSERT_EQ(catalog::UpperCase(picker().File1.Text()), catalog::UpperCase(own));
        });
        term.keys({Key::tab, Key::tab});
        term.key(Key::enter);
        answer("File name not allowed in MORAK.", "MORAK", Key::enter);
        run();
        EXPECT_EQ(boxes, Lines{"MORAK: File name not allowed in MORAK."});
        EXPECT_TRUE(picker().visible());
        EXPECT_TRUE(std::filesystem::exists(hostPath(own)) ||
                    std::filesystem::exists(hostPath(catalog::UpperCase(own))));
        term.key(Key::esc);
        run();
    }
    expectNothingFiled();
    EXPECT_TRUE(catalog::IsCatalogueFile(*fs, "C:\\MORAK\\HRY.DAT"));
    EXPECT_TRUE(catalog::IsCatalogueFile(*fs, "hry.zip"));
    EXPECT_FALSE(catalog::IsCatalogueFile(*fs, "C:\\HRY.DAT"));
    EXPECT_FALSE(catalog::IsCatalogueFile(*fs, "C:\\MORAK\\HANOI.PAS"));
    EXPECT_FALSE(catalog::IsCatalogueFile(*fs, "Q:\\HRY.DAT"));
}

// A catalogue's name is refused wherever the file lies: viewed, its copy would stand in for the
// catalogue's own file. The archiver links in the root of C: are not offered at all, so Add new
// with "Delete original" can never take one away.
TEST_F(AddFilePickerTest, ACataloguesNameIsRefusedFromAnywhereAndTheLinksAreNotOffered) {
    const Lines names = {"SKUPINY.CIT", "hry.dat", "list.lst", "PKUNZIP.EXE", "12345678.910"};
    if (!std::filesystem::exists(onDrive("UKAZ.EXE"))) {
        writeOnDrive("UKAZ.EXE", "the lister's link");
    }
    std::vector<std::pair<std::string, std::string>> links;
    for (const char* link : {"PKZIP.EXE", "PKUNZIP.EXE", "UKAZ.EXE"}) {
        ASSERT_TRUE(std::filesystem::exists(onDrive(link))) << link;
        links.emplace_back(link, onDriveText(link));
    }
    for (const std::string& name : names) {
        writeOnDrive("ELSEWHERE\\" + name, "x");
    }
    openAddPicker();
    term.keys({Key::up, Key::enter});
    run();
    EXPECT_EQ(filesListed(), Lines{}) << "C:\\ holds only the links";
    openInDir1("C:\\ELSEWHERE");
    run();
    ASSERT_EQ(filesListed().size(), names.size());
    term.keys({Key::tab, Key::tab});
    for (std::size_t i = 0; i < names.size(); ++i) {
        boxes.clear();
        term.keys({Key::down, Key::enter});
        answer("File name not allowed in MORAK.", "MORAK", Key::enter);
        run();
        EXPECT_EQ(boxes, Lines{"MORAK: File name not allowed in MORAK."}) << picker().File1.Text();
        EXPECT_TRUE(picker().visible());
        EXPECT_EQ(picker().File1.Text(), filesListed()[i]);
    }
    expectNothingFiled();
    for (const auto& [link, bytes] : links) {
        EXPECT_EQ(onDriveText(link), bytes) << link;
    }
}

// Each time the picker is shown its lists are read anew: a file made while it was hidden is
// there and a letter finds it; the directory and the highlighted file stay while they are
// there, and a directory gone since gives way to its nearest parent.
TEST_F(AddFilePickerTest, EachShowReadsTheListsAnew) {
    writeOnDrive("SRC\\DEEP\\A.C", "a");
    openAddPicker();
    term.keys({Key::up, Key::enter});
    openInDir1("C:\\SRC");
    term.keys({Key::tab, Key::tab, Key::down});  // the first file highlighted
    run();
    const std::string highlighted = picker().File1.Text();
    ASSERT_FALSE(highlighted.empty());
    term.key(Key::esc);
    run();
    writeOnDrive("SRC\\NEWFILE.C", "made from a shell");
    term.click(22, 4);  // Add new
    run();
    EXPECT_EQ(picker().Dir1.Path(), "C:\\SRC");
    const Lines names = filesListed();
    EXPECT_NE(std::find(names.begin(), names.end(), "NEWFILE.C"), names.end());
    EXPECT_EQ(picker().File1.Text(), highlighted);
    term.type("N");
    run();
    EXPECT_EQ(picker().File1.Text(), "NEWFILE.C");

    term.keys({Key::shiftTab, Key::shiftTab});
    openInDir1("C:\\SRC\\DEEP");
    term.key(Key::esc);
    run();
    std::filesystem::remove_all(onDrive("SRC\\DEEP"));
    term.click(22, 4);
    run();
    EXPECT_EQ(picker().Dir1.Path(), "C:\\SRC");
    EXPECT_EQ(morak->frmSoubory.visible(), false);
}

// Esc in Dir1 or File1 goes back to the files window, read afresh; in Drive1 or on OK it does
// nothing. The picker comes back where it was left.
TEST_F(AddFilePickerTest, EscInTheDirectoryOrFileListGoesBack) {
    struct Case {
        std::vector<Key> keys;  // from the focus in Dir1
        bool back;
    };
    const std::vector<Case> cases = {
        {{Key::esc}, true},
        {{Key::tab, Key::tab, Key::esc}, true},
        {{Key::tab, Key::esc}, false},
        {{Key::shiftTab, Key::esc}, false},
    };
    for (const Case& c : cases) {
        openAddPicker();
        term.keys({Key::up, Key::enter});
        openInDir1("C:\\SRC");
        run();
        writeFile("HRY.DAT", hanoi + guess + Record("Added meanwhile", "X", "NEW.C"));
        for (Key key : c.keys) {
            term.key(key);
        }
        run();
        EXPECT_EQ(morak->frmSoubory.visible(), c.back);
        EXPECT_EQ(picker().visible(), !c.back);
        EXPECT_FALSE(morak->frmSkupiny.visible());
        if (c.back) {
            EXPECT_EQ(listed().size(), 3u);
            term.click(22, 4);
            run();
            EXPECT_EQ(picker().Dir1.Path(), "C:\\SRC");
        }
        writeFile("HRY.DAT", hanoi + guess);
    }
}

// A directory with blanks in its name is handed over like any other, and the real archiver
// files the file from it.
TEST_F(AddFilePickerTest, ADirectoryWithBlanksIsHandedOverWhole) {
    writeOnDrive("MY FILES\\TETRIS.C", "/* from my files */\r\n");
    openAddPicker();
    term.keys({Key::up, Key::enter});
    openInDir1("C:\\MY FILES");
    term.keys({Key::tab, Key::tab});
    term.type("t");
    term.key(Key::enter);
    typeHeader({"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"});
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    run();
    EXPECT_EQ(boxes, (Lines{"MORAK: Write the header and add the file to MORAK?",
                            "MORAK: Delete original file TETRIS.C ?"}));
    EXPECT_EQ(members(), (Lines{"HANOI.PAS", "GUESS.C", "TETRIS.C"}));
    EXPECT_EQ(catalog::testing::MemberData(hostPath("HRY.ZIP"), "TETRIS.C"),
              "/* from my files */\r\n");
    EXPECT_EQ(listed().size(), 3u);
}

// When AddFile fails it shows the picker again, still at the chosen directory.
TEST_F(AddFilePickerTest, AFailedAddShowsThePickerAtTheChosenDirectory) {
    removeFile("HRY.IDX");
    openAddPicker();
    term.keys({Key::up, Key::enter});
    openInDir1("C:\\SRC");
    term.keys({Key::tab, Key::tab});
    term.type("t");
    term.key(Key::enter);
    answer("File not found", "MORAK", Key::enter);
    run();
    EXPECT_EQ(boxes, Lines{"MORAK: File not found"});
    EXPECT_TRUE(picker().visible());
    EXPECT_EQ(picker().Dir1.Path(), "C:\\SRC");
    EXPECT_EQ(picker().File1.Text(), "TETRIS.C");
}

}  // namespace
}  // namespace files::testing
