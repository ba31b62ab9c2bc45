#include "operations/ExtractFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "tests/operations/OperationTest.h"
#include "tests/ui/forms/FormsTestSupport.h"

namespace catalog::testing {
namespace {

using ui::Key;
using Boxes = std::vector<std::string>;

const std::string kGuess = "int main(void) { return 0; }\r\n";
const std::string kHanoi = "program Hanoi;\r\nend.\r\n";

class ExtractFileTest : public OperationTest {
protected:
    // Hands a directory over as the picker does: the files window hidden first.
    void extract(std::string_view dir) {
        morak->frmSoubory.hide();
        morak->FrmAdresar.DirectoryChosen(std::string(dir));
        run();
    }
    [[nodiscard]] std::string onDriveText(std::string_view relative) const {
        std::ifstream in(onDrive(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The files window is shown again as it was: the line selected before, the list not read
    // again (a record added behind its back does not show).
    void expectFilesWindowAsItWas(int selected) {
        EXPECT_TRUE(morak->frmSoubory.visible());
        EXPECT_FALSE(morak->frmSkupiny.visible());
        EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), selected);
        EXPECT_EQ(listed().size(), 2u);
        EXPECT_FALSE(std::filesystem::exists(hostPath("list.lst")));
    }
    void SetUp() override {
        OperationTest::SetUp();
        writeOnDrive("OUT\\KEEP.TXT", "keep");
    }
    void openGames(int line) {
        writeFile("HRY.DAT", hanoi + guess);
        openGroup("GAMES", line);
        writeFile("HRY.DAT", hanoi + guess + Record("Added later", "X", "LATER.C"));
    }
};

TEST_F(ExtractFileTest, WritesTheEntryIntoARootOrASubdirectory) {
    struct Case {
        std::string dir, written;
        int line;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"C:\\", "GUESS.C", 1, kGuess},
        {"C:\\OUT\\", "OUT\\HANOI.PAS", 0, kHanoi},
    };
    for (const Case& c : cases) {
        openGames(c.line);
        extract(c.dir);
        EXPECT_EQ(onDriveText(c.written), c.text) << c.dir;
        expectFilesWindowAsItWas(c.line);
    }
    EXPECT_EQ(onDriveText("OUT\\KEEP.TXT"), "keep");
    EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    EXPECT_EQ(term.errorBeeps(), 0);
}

// The question names the directory and the trimmed file name; only Yes lets the file be
// replaced. A name in another case is the same file, and anything of that name is asked about.
TEST_F(ExtractFileTest, AFileAlreadyThereIsReplacedOnlyAfterYes) {
    struct Case {
        std::string existing;
        Key answer;
        std::string after;  // what OUT\<existing> holds afterwards
    };
    const std::vector<Case> cases = {
        {"GUESS.C", Key::character('y'), kGuess},
        {"GUESS.C", Key::character('n'), "old"},
        {"guess.c", Key::character('Y'), kGuess},
        {"Guess.C", Key::enter, kGuess},  // the first button, Yes, has the focus
        {"guess.c", Key::character('N'), "old"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(onDrive("OUT"));
        writeOnDrive("OUT\\" + c.existing, "old");
        boxes.clear();
        openGames(1);
        const int beeps = term.errorBeeps();
        answer("File C:\\OUT\\GUESS.C already exists. Overwrite?", "MORAK", c.answer);
        extract("C:\\OUT\\");
        EXPECT_EQ(boxes, Boxes{"MORAK: File C:\\OUT\\GUESS.C already exists. Overwrite?"});
        EXPECT_EQ(term.errorBeeps(), beeps + 1);
        EXPECT_EQ(onDriveText("OUT\\" + c.existing), c.after) << c.existing;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(onDrive("OUT")),
                                std::filesystem::directory_iterator()),
                  1);
        expectFilesWindowAsItWas(1);
    }
}

// A destination whose name code page 852 cannot hold: the question shows it as its
// characters, and the DOS path it was given still leads there.
TEST_F(ExtractFileTest, TheQuestionShowsAHostNameAsItsCharacters) {
    writeOnDrive("漢字\\GUESS.C", "old");
    openGames(1);
    answer("File C:\\漢字\\GUESS.C already exists. Overwrite?", "MORAK", Key::character('y'));
    extract("C:\\漢字\\");
    EXPECT_EQ(boxes, Boxes{"MORAK: File C:\\漢字\\GUESS.C already exists. Overwrite?"});
    EXPECT_EQ(onDriveText("漢字\\GUESS.C"), kGuess);
}

// A link of the entry's name is asked about too, and Yes replaces the link itself: what it
// points to is never written.
TEST_F(ExtractFileTest, YesReplacesALinkNeverWhatItPointsTo) {
    writeOnDrive("ELSEWHERE\\TARGET", "precious");
    std::filesystem::create_directories(onDrive("OUT"));
    std::filesystem::create_symlink(onDrive("ELSEWHERE\\TARGET"), onDrive("OUT\\GUESS.C"));
    openGames(1);
    answer("File C:\\OUT\\GUESS.C already exists. Overwrite?", "MORAK", Key::character('y'));
    extract("C:\\OUT\\");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::is_symlink(onDrive("OUT\\GUESS.C")));
    EXPECT_EQ(onDriveText("OUT\\GUESS.C"), kGuess);
    EXPECT_EQ(onDriveText("ELSEWHERE\\TARGET"), "precious");
}

TEST_F(ExtractFileTest, AFailedExtractionSaysSo) {
    // An entry whose file is not in the archive.
    writeFile("HRY.DAT", hanoi + guess + Record("Lost", "X", "LOST.C"));
    openGroup("GAMES", 2);
    answer("Cannot extract file LOST.C.", "ERROR", Key::enter);
    extract("C:\\OUT\\");
    EXPECT_EQ(boxes, Boxes{"ERROR: Cannot extract file LOST.C."});
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_FALSE(std::filesystem::exists(onDrive("OUT\\LOST.C")));
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 2);
    EXPECT_FALSE(std::filesystem::exists(hostPath("list.lst")));
}

// A destination that cannot be looked into (gone since it was chosen, a drive not ready): the
// error beep, the standard text titled ERROR, nothing extracted, the files window again.
TEST_F(ExtractFileTest, ADestinationThatCannotBeReadIsReported) {
    dos::DriveMap drives = fs->drives();
    drives.set('D', root / "NO_SUCH_DIR");
    fs = std::make_unique<dos::FileSystem>(drives, cwd);
    struct Case {
        std::string dir, text;
    };
    const std::vector<Case> cases = {
        {"C:\\GONE\\", "Path not found"},
        {"D:\\", "Disk not ready"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        openGames(0);
        const int beeps = term.errorBeeps();
        answer(c.text, "ERROR", Key::enter);
        extract(c.dir);
        EXPECT_EQ(boxes, Boxes{"ERROR: " + c.text});
        EXPECT_EQ(term.errorBeeps(), beeps + 1);
        expectFilesWindowAsItWas(0);
    }
    EXPECT_FALSE(std::filesystem::exists(root / "HANOI.PAS"));
}

// Without an entry there is nothing to extract: the empty name is not taken for the directory.
TEST_F(ExtractFileTest, WithoutAnEntryNothingIsExtracted) {
    openGroup("NETWORK");
    answer("File not found", "MORAK", Key::enter);
    extract("C:\\OUT\\");
    EXPECT_EQ(boxes, Boxes{"MORAK: File not found"});
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(onDriveText("OUT\\KEEP.TXT"), "keep");
}

// The existence test is a search for a file: a directory of the entry's name is no file, so
// nothing asks, and the extraction then fails with its box and the archiver's reason.
TEST_F(ExtractFileTest, ADirectoryOfTheNameIsNoFileToAskAbout) {
    std::filesystem::create_directories(onDrive("OUT\\GUESS.C"));
    writeScript("pkunzip", "echo 'reason pkunzip: GUESS.C: Path/File access error' >&3\nexit 1\n");
    openGames(1);
    std::string reasonRow;
    noteRowBelow("Cannot extract file GUESS.C.", reasonRow);
    answer("Cannot extract file GUESS.C.", "ERROR", Key::enter);
    extract("C:\\OUT\\");
    EXPECT_EQ(boxes, Boxes{"ERROR: Cannot extract file GUESS.C."});
    EXPECT_NE(reasonRow.find("pkunzip: GUESS.C: Path/File access error"), std::string::npos)
        << reasonRow;
    EXPECT_TRUE(std::filesystem::is_directory(onDrive("OUT\\GUESS.C")));
    expectFilesWindowAsItWas(1);
}

// A record named like one of the catalogue's own files (a foreign or hand-made record file) is
// never extracted over that file in the catalogue's directory, whatever the answer would be.
TEST_F(ExtractFileTest, ACatalogueFileIsNeverReplacedByAnEntryOfItsName) {
    writeOnDrive("SEED\\SKUPINY.CIT", "not the groups");
    ASSERT_TRUE(RunAdd(*fs, helpers(), "HRY", "C:\\SEED\\SKUPINY.CIT").ok());
    writeFile("HRY.DAT", Record("Foreign", "X", "SKUPINY.CIT"));
    const std::string groups = readFile("SKUPINY.CIT");
    openGroup("GAMES", 0);
    answer("File name not allowed in MORAK.", "MORAK", Key::enter);
    extract("C:\\MORAK\\");
    EXPECT_EQ(boxes, Boxes{"MORAK: File name not allowed in MORAK."});
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(readFile("SKUPINY.CIT"), groups);
    EXPECT_TRUE(morak->frmSoubory.visible());
}

// An entry filed under a catalogue's name goes anywhere but over the catalogue's own file: not
// into the catalogue's directory, and an archiver link's name not into the root of C:.
TEST_F(ExtractFileTest, AnEntryOfACataloguesNameIsExtractedElsewhereOnly) {
    struct Case {
        std::string name, dir;
        bool extracted;
    };
    const Case cases[] = {
        {"SKUPINY.CIT", "C:\\OUT\\", true},
        {"PKZIP.EXE", "C:\\OUT\\", true},
        {"PKZIP.EXE", "C:\\", false},
        {"text.idx", "C:\\MORAK\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " into " + c.dir);
        writeOnDrive("SEED\\" + c.name, "filed " + c.name);
        ASSERT_TRUE(RunAdd(*fs, helpers(), "HRY", "C:\\SEED\\" + c.name).ok());
        writeFile("HRY.DAT", Record("Foreign", "X", c.name));
        const std::filesystem::path target = onDrive(c.dir.substr(3) + c.name);
        const bool link = std::filesystem::is_symlink(target);
        boxes.clear();
        openGroup("GAMES", 0);
        if (!c.extracted) {
            answer("File name not allowed in MORAK.", "MORAK", Key::enter);
        }
        extract(c.dir);
        EXPECT_EQ(boxes, c.extracted ? Boxes{} : Boxes{"MORAK: File name not allowed in MORAK."});
        EXPECT_EQ(onDriveText(c.dir.substr(3) + c.name) == "filed " + c.name, c.extracted);
        EXPECT_EQ(std::filesystem::is_symlink(target), link);
        EXPECT_TRUE(morak->frmSoubory.visible());
    }
}

// An entry named HELP.TXT is extracted over the catalogue's help as over any file: after the
// overwrite question.
TEST_F(ExtractFileTest, AnEntryNamedLikeTheHelpIsExtractedWithTheOverwriteQuestion) {
    writeOnDrive("SEED\\HELP.TXT", "my own help");
    ASSERT_TRUE(RunAdd(*fs, helpers(), "HRY", "C:\\SEED\\HELP.TXT").ok());
    writeFile("HRY.DAT", Record("My help", "X", "HELP.TXT"));
    const std::string help = readFile("HELP.TXT");
    openGroup("GAMES", 0);
    answer("File C:\\MORAK\\HELP.TXT already exists. Overwrite?", "MORAK", Key::character('n'));
    extract("C:\\MORAK\\");
    EXPECT_EQ(readFile("HELP.TXT"), help);
    answer("File C:\\MORAK\\HELP.TXT already exists. Overwrite?", "MORAK", Key::character('y'));
    morak->FrmAdresar.DirectoryChosen("C:\\MORAK\\");
    run();
    EXPECT_EQ(boxes, (Boxes{"MORAK: File C:\\MORAK\\HELP.TXT already exists. Overwrite?",
                            "MORAK: File C:\\MORAK\\HELP.TXT already exists. Overwrite?"}));
    EXPECT_EQ(readFile("HELP.TXT"), "my own help");
}

// The real unzipper does not replace the directory either.
TEST_F(ExtractFileTest, TheRealUnzipperLeavesADirectoryOfTheNameAlone) {
    std::filesystem::create_directories(onDrive("OUT\\GUESS.C"));
    openGames(1);
    answer("Cannot extract file GUESS.C.", "ERROR", Key::enter);
    extract("C:\\OUT\\");
    EXPECT_EQ(boxes, Boxes{"ERROR: Cannot extract file GUESS.C."});
    EXPECT_TRUE(std::filesystem::is_directory(onDrive("OUT\\GUESS.C")));
}

// A key typed before the overwrite question showed does not answer it; a long extraction shows
// its progress in a Working box of its own.
TEST_F(ExtractFileTest, TypeaheadAnswersNoOverwriteAndALongRunShowsProgress) {
    writeOnDrive("OUT\\GUESS.C", "old");
    openGames(1);
    term.typeAhead(Key::enter);
    answer("File C:\\OUT\\GUESS.C already exists. Overwrite?", "MORAK", Key::character('n'));
    extract("C:\\OUT\\");
    EXPECT_EQ(onDriveText("OUT\\GUESS.C"), "old");

    // The run fails after a long while, so its box stays beneath the failure's.
    writeScript("pkunzip", "sleep 1.2\necho 'progress 7' >&3\nexit 1\n");
    std::vector<std::string> box;
    term.then([&] {
        for (int row = 2; row <= 5; ++row) {
            box.push_back(term.text(row, 8, 32));
        }
    });
    answer("Cannot extract file GUESS.C.", "ERROR", Key::enter);
    morak->frmSoubory.hide();
    std::filesystem::remove(onDrive("OUT\\GUESS.C"));
    extract("C:\\OUT\\");
    EXPECT_EQ(box, (std::vector<std::string>{
                       "╔══════════════════════════════╗", "║           Working.           ║",
                       "║  Extracting file from MORAK. ║", "╚═════════════ 7% ═════════════╝"}));
}
}  // namespace
}  // namespace catalog::testing
