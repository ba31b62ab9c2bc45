#include "catalog/AddFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "tests/catalog/ArchiveContents.h"
#include "tests/catalog/OperationTest.h"
#include "tests/support/ChildProcess.h"

namespace catalog::testing {
namespace {

using ui::Key;

const std::string kSource = "C:\\SRC\\TETRIS.C";
const std::string kText = "/* falling blocks */\r\nint main(void) { return 0; }\r\n";
const std::string kWrite = "MORAK: Write the header and add the file to MORAK?";
const std::string kCannotAdd = "ERROR: Cannot add file TETRIS.C to MORAK.";

class AddFileTest : public OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        writeOnDrive("SRC\\TETRIS.C", kText);
    }
    // The header of every add here.
    void typeTetrisHeader() { typeHeader({"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"}); }
    [[nodiscard]] std::string tetris(std::string name = "TETRIS.C") const {
        return Record("Tetris", "A. Pajitnov", name, "1984", "C", "Moscow");
    }
    void expectNothingWritten() const {
        EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
        EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
        EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    }
    void expectNoListFiles() const {
        EXPECT_FALSE(std::filesystem::exists(hostPath("temp.lst")));
        EXPECT_FALSE(std::filesystem::exists(hostPath("list.lst")));
    }
    // The add ended normally: the files window shown again, read afresh.
    void expectFilesWindowBack(std::size_t lines) const {
        EXPECT_TRUE(morak->frmSoubory.visible());
        EXPECT_FALSE(picker->visible());
        EXPECT_FALSE(morak->frmSkupiny.visible());
        EXPECT_EQ(listed().size(), lines);
        EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 0);
    }
    void expectPickerAgain() const {
        EXPECT_TRUE(picker->visible());
        EXPECT_FALSE(morak->frmSoubory.visible());
        EXPECT_FALSE(morak->frmSkupiny.visible());
    }
};

TEST_F(AddFileTest, FilesTheHeaderTheCounterAndTheFile) {
    openGroup("GAMES");
    term.then([&] {
        EXPECT_EQ(term.bytes(0), std::string(80, '\xB0'));
        EXPECT_EQ(term.bytes(7).substr(35, 12), "TETRIS.C    ");
        EXPECT_EQ(term.cursorRow(), 6);
    });
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    term.then([&] {
        // The adding box stays on the screen beneath the question.
        EXPECT_EQ(term.text(3, 8, 32), "║            Working.          ║");
        EXPECT_EQ(term.text(4, 8, 32), "║     Adding file to MORAK.    ║");
    });
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, (std::vector<std::string>{kWrite, "MORAK: Delete original file TETRIS.C ?"}));
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + tetris());
    EXPECT_EQ(readFile("HRY.IDX"), " 3 \r\n");
    EXPECT_EQ(members(), (std::vector<std::string>{"HANOI.PAS", "GUESS.C", "TETRIS.C"}));
    EXPECT_EQ(MemberData(hostPath("HRY.ZIP"), "TETRIS.C"), kText);
    EXPECT_TRUE(std::filesystem::exists(onDrive("SRC\\TETRIS.C")));
    expectNoListFiles();
    expectFilesWindowBack(3);
    EXPECT_EQ(listed()[2].substr(0, 6), "Tetris");
    EXPECT_EQ(term.errorBeeps(), 0);
}

TEST_F(AddFileTest, YesDeletesTheOriginal) {
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('y'));
    addFile(kSource, "tetris.c");
    EXPECT_FALSE(std::filesystem::exists(onDrive("SRC\\TETRIS.C")));
    EXPECT_EQ(MemberData(hostPath("HRY.ZIP"), "TETRIS.C"), kText);
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + tetris("tetris.c"));
}

// Another MORAK files a TETRIS.C of its own while the question waits: checked again under the
// group's lock, the add is refused and the other file stays in the archive.
TEST_F(AddFileTest, AFileTheOtherMorakFiledMeanwhileIsNotReplaced) {
    const std::string theirs = "/* the other one */\r\n";
    writeOnDrive("OTHER\\TETRIS.C", theirs);
    openGroup("GAMES");
    typeTetrisHeader();
    term.then([&] { ASSERT_EQ(RunAdd(*fs, "HRY", "C:\\OTHER\\TETRIS.C"), 0); });
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("File TETRIS.C already in MORAK.", "Warning", Key::enter);
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes,
              (std::vector<std::string>{kWrite, "Warning: File TETRIS.C already in MORAK."}));
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
    EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
    EXPECT_EQ(MemberData(hostPath("HRY.ZIP"), "TETRIS.C"), theirs);
    EXPECT_TRUE(std::filesystem::exists(onDrive("SRC\\TETRIS.C")));
    expectNoListFiles();
    expectFilesWindowBack(2);
}

TEST_F(AddFileTest, NoToTheQuestionWritesNothing) {
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('n'));
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, (std::vector<std::string>{kWrite}));
    expectNothingWritten();
    expectNoListFiles();
    expectFilesWindowBack(2);
}

// The listing holds HANOI.PAS and GUESS.C: a name found inside an item, as given or in upper
// case, is already there; the header typed is lost and nothing is written.
TEST_F(AddFileTest, ANameTheArchiveHoldsIsRefusedAfterTheHeader) {
    for (const char* name : {"hanoi.pas", "GUESS.C", "ESS"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        openGroup("GAMES");
        const int beeps = term.errorBeeps();
        typeTetrisHeader();
        answer("File " + std::string(name == std::string("hanoi.pas") ? "HANOI.PAS" : name) +
                   " already in MORAK.",
               "Warning", Key::enter);
        addFile("C:\\SRC\\X", name);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, 8), "Warning:") << boxes[0];
        EXPECT_EQ(term.errorBeeps(), beeps + 1);
        expectNothingWritten();
        expectNoListFiles();
        expectFilesWindowBack(2);
    }
}

TEST_F(AddFileTest, AMissingCounterFileEndsBeforeTheHeader) {
    removeFile("HRY.IDX");
    openGroup("GAMES");
    term.then([&] {
        // The background was drawn before any file was opened.
        EXPECT_EQ(term.bytes(24), std::string(80, '\xB0'));
        EXPECT_EQ(term.bytes(7).find("Filename"), std::string::npos);
    });
    answer("File not found", "MORAK", Key::enter);
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, (std::vector<std::string>{"MORAK: File not found"}));
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
    EXPECT_FALSE(std::filesystem::exists(hostPath("HRY.IDX")));
    expectPickerAgain();
}

TEST_F(AddFileTest, AnEmptyCounterFileIsInputPastEndOfFile) {
    writeFile("HRY.IDX", "");
    openGroup("GAMES");
    answer("Input past end of file", "ERROR", Key::enter);
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, (std::vector<std::string>{"ERROR: Input past end of file"}));
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
    EXPECT_EQ(readFile("HRY.IDX"), "");
    expectPickerAgain();
}

// A group never used: its record file is made, the header becomes record 1, the counter holds
// 1 and PKZIP makes the archive. (Ukaz lists nothing for an archive that does not exist.)
TEST_F(AddFileTest, TheFirstFileOfAGroup) {
    writeScript("ukaz", "exit 0\n");
    openGroup("NETWORK");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(readFile("SIT.DAT"), tetris());
    EXPECT_EQ(readFile("SIT.IDX"), " 1 \r\n");
    EXPECT_EQ(members("SIT.ZIP"), (std::vector<std::string>{"TETRIS.C"}));
    expectFilesWindowBack(1);
}

struct CheckFailure {
    const char* what;
    const char* ukaz;  // the stand-in's script; nullptr: no Ukaz at all
    const char* text;
};

// A check that could not list the archive fails the add: the file may be in it already.
TEST_F(AddFileTest, AFailedDuplicateCheckFailsTheAdd) {
    const CheckFailure cases[] = {
        {"a drive not ready", "echo 'ukaz: opening HRY.ZIP: Disk not ready' >&2\nexit 1\n",
         "Disk not ready"},
        {"an unknown reason", "echo 'HANOI.PAS'\nexit 2\n", "Unprintable error"},
        {"no Ukaz", nullptr, "File not found"},
    };
    for (const CheckFailure& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        if (c.ukaz != nullptr) {
            writeScript("ukaz", c.ukaz);
        } else {
            removeFile("ukaz");
            std::filesystem::remove(root / "UKAZ.EXE");
        }
        openGroup("GAMES");
        typeTetrisHeader();
        answer(c.text, "ERROR", Key::enter);
        addFile(kSource, "TETRIS.C");
        EXPECT_EQ(boxes, (std::vector<std::string>{"ERROR: " + std::string(c.text)}));
        expectNothingWritten();
        expectNoListFiles();
        expectPickerAgain();
    }
}

// The file is gone by the time PKZIP runs: the record written for it becomes the deleted form,
// record count and counter agree, and the user is not asked to delete anything.
TEST_F(AddFileTest, AFailedPkzipLeavesNoLiveRecord) {
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Cannot add file TETRIS.C to MORAK.", "ERROR", Key::enter);
    addFile("C:\\SRC\\GONE\\TETRIS.C", "tetris.c");
    EXPECT_EQ(boxes, (std::vector<std::string>{kWrite, kCannotAdd}));
    EXPECT_EQ(
        readFile("HRY.DAT"),
        hanoi + guess + MakeDeleted(CatalogueRecord::fromBytes(tetris("tetris.c"))).toBytes());
    EXPECT_EQ(readFile("HRY.IDX"), " 3 \r\n");
    EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    expectNoListFiles();
    expectFilesWindowBack(2);
}

// PKZIP under a file-size limit cannot write the new archive: the old one stays whole, the
// record is taken back and the original stays where it was.
TEST_F(AddFileTest, AFullDiskDuringPkzip) {
    std::string big(200000, ' ');
    std::mt19937 random(7);
    for (char& c : big) {
        c = static_cast<char>(random());
    }
    writeOnDrive("SRC\\TETRIS.C", big);
    writeScript("pkzip", "ulimit -f 8\nexec '" + realArchiver("pkzip") + "' \"$@\"\n");
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Cannot add file TETRIS.C to MORAK.", "ERROR", Key::enter);
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, (std::vector<std::string>{kWrite, kCannotAdd}));
    EXPECT_EQ(readFile("HRY.DAT"),
              hanoi + guess + MakeDeleted(CatalogueRecord::fromBytes(tetris())).toBytes());
    EXPECT_EQ(readFile("HRY.IDX"), " 3 \r\n");
    EXPECT_EQ(members(), (std::vector<std::string>{"HANOI.PAS", "GUESS.C"}));
    EXPECT_EQ(std::filesystem::file_size(onDrive("SRC\\TETRIS.C")), big.size());
}

// PKZIP killed while it works on the new archive (a stand-in lets the real one start and kills
// it once it has used a tenth of a second of processor time, well before it can be done with
// 30 MB that do not compress): the archive still opens with every member it had, and the add is
// reported as failed.
TEST_F(AddFileTest, APkzipKilledHalfway) {
    std::string big(30 * 1000 * 1000, ' ');
    std::mt19937 random(11);
    for (char& c : big) {
        c = static_cast<char>(random());
    }
    writeOnDrive("SRC\\TETRIS.C", big);
    writeScript("pkzip", "'" + realArchiver("pkzip") +
                             "' \"$@\" &\npid=$!\n"
                             "while kill -0 $pid 2>/dev/null; do\n"
                             "  set -- $(cat /proc/$pid/stat 2>/dev/null)\n"
                             "  [ \"$3\" = Z ] && break\n"
                             "  if [ $# -ge 15 ] && [ $((${14} + ${15})) -ge 10 ]; then\n"
                             "    kill -9 $pid; break\n"
                             "  fi\n"
                             "done\nwait $pid\n");
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Cannot add file TETRIS.C to MORAK.", "ERROR", Key::enter);
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, (std::vector<std::string>{kWrite, kCannotAdd}));
    EXPECT_EQ(members(), (std::vector<std::string>{"HANOI.PAS", "GUESS.C"}));
    EXPECT_EQ(MemberData(hostPath("HRY.ZIP"), "HANOI.PAS"), "program Hanoi;\r\nend.\r\n");
    EXPECT_EQ(readFile("HRY.IDX"), " 3 \r\n");
    EXPECT_TRUE(IsListedDeleted(CatalogueRecord::fromBytes(readFile("HRY.DAT").substr(214))));
    EXPECT_TRUE(std::filesystem::exists(onDrive("SRC\\TETRIS.C")));
}

// MORAK's own write of the record meets the full disk: nothing is half written.
TEST_F(AddFileTest, AFullDiskForTheRecord) {
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Disk full", "ERROR", Key::enter);
    const std::string report = support::RunInChild(
        [&] {
            addFile(kSource, "TETRIS.C");
            std::string seen;
            for (const std::string& box : boxes) {
                seen += box + "|";
            }
            return seen + (picker->visible() ? "picker" : "no picker");
        },
        {std::nullopt, 2 * kRecordSize + 50});
    EXPECT_EQ(report, kWrite + "|ERROR: Disk full|picker");
    expectNothingWritten();
    EXPECT_TRUE(std::filesystem::exists(onDrive("SRC\\TETRIS.C")));
}

TEST_F(AddFileTest, ReadOnlyGroupFilesArePermissionDenied) {
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(root)) {
        GTEST_SKIP() << *why;
    }
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Permission denied", "ERROR", Key::enter);
    const std::string report = support::RunInChild(
        [&] {
            for (const char* name : {"HRY.DAT", "HRY.IDX"}) {
                std::filesystem::permissions(hostPath(name), std::filesystem::perms::owner_read);
            }
            addFile(kSource, "TETRIS.C");
            return boxes.back() + (picker->visible() ? "|picker" : "|no picker");
        },
        {root, std::nullopt});
    EXPECT_EQ(report, "ERROR: Permission denied|picker");
    expectNothingWritten();
}

}  // namespace
}  // namespace catalog::testing
