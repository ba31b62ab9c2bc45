#include "operations/AddFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/FileNames.h"
#include "tests/operations/ArchiveContents.h"
#include "tests/operations/OperationTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/ui/forms/FormsTestSupport.h"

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
    term.then([&] { ASSERT_TRUE(RunAdd(*fs, helpers(), "HRY", "C:\\OTHER\\TETRIS.C").ok()); });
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
            std::filesystem::remove(helperDir.path() / "ukaz");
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

// PKZIP ended badly once its append was on the disk (killed between its last sync and its
// exit): the archive holds the file, so the add is done and the record stays, as recovery
// would keep it, rather than a member that no entry lists.
TEST_F(AddFileTest, APkzipThatFailsOnceTheFileIsInFiledIt) {
    writeScript("pkzip", "'" + realArchiver("pkzip") + "' \"$@\" || exit\nkill -9 $$\n");
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, (std::vector<std::string>{kWrite, "MORAK: Delete original file TETRIS.C ?"}));
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + tetris());
    EXPECT_EQ(readFile("HRY.IDX"), " 3 \r\n");
    EXPECT_EQ(members(), (std::vector<std::string>{"HANOI.PAS", "GUESS.C", "TETRIS.C"}));
    EXPECT_FALSE(std::filesystem::exists(hostPath(".HRY.intent")));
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

// Names in this catalogue do not distinguish letter case: a name the group holds in any case,
// in its archive or as a listed record, is a duplicate, and the first file stays as it was.
TEST_F(AddFileTest, ANameInOtherLetterCaseIsADuplicate) {
    struct Case {
        const char* what;
        std::string path, name;
        std::string records;  // HRY.DAT before the add
    };
    const std::string staleRecord = Record("Lost member", "X", "Lost.C");
    const std::vector<Case> cases = {
        {"the archive's in other case, from another directory", "C:\\SUB\\hanoi.PAS", "hanoi.PAS",
         hanoi + guess},
        {"a listed record without its member", "C:\\SRC\\LOST.c", "LOST.c",
         hanoi + guess + staleRecord},
    };
    writeOnDrive("SUB\\hanoi.PAS", "another Hanoi\r\n");
    writeOnDrive("SRC\\LOST.c", "lost\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        writeFile("HRY.DAT", c.records);
        writeFile("HRY.IDX", " " + std::to_string(c.records.size() / kRecordSize) + " \r\n");
        openGroup("GAMES");
        typeTetrisHeader();
        answer("File " + UpperCase(c.name) + " already in MORAK.", "Warning", Key::enter);
        addFile(c.path, c.name);
        EXPECT_EQ(boxes, std::vector<std::string>{"Warning: File " + UpperCase(c.name) +
                                                  " already in MORAK."});
        EXPECT_EQ(readFile("HRY.DAT"), c.records);
        EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
        EXPECT_EQ(MemberData(hostPath("HRY.ZIP"), "HANOI.PAS"), "program Hanoi;\r\nend.\r\n");
    }
}

// x.c and X.C from one directory: the second is refused, both files stay where they were.
TEST_F(AddFileTest, TwoCasesFromOneDirectory) {
    writeOnDrive("SRC\\x.c", "lower\r\n");
    writeOnDrive("SRC\\X.C", "upper\r\n");
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Delete original file X.C ?", "MORAK", Key::character('n'));
    addFile("C:\\SRC\\x.c", "x.c");
    typeTetrisHeader();
    answer("File X.C already in MORAK.", "Warning", Key::enter);
    morak->frmSoubory.hide();
    addFile("C:\\SRC\\X.C", "X.C");
    EXPECT_EQ(boxes.back(), "Warning: File X.C already in MORAK.");
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + tetris("x.c"));
    EXPECT_EQ(MemberData(hostPath("HRY.ZIP"), "x.c"), "lower\r\n");
    EXPECT_EQ(members().size(), 3u);
}

// Keys typed while the program was busy never answer a question that writes or deletes: an
// Enter pressed during the Working box does not delete the original, one pressed before the
// first question does not write the header.
TEST_F(AddFileTest, TypeaheadAnswersNoQuestion) {
    openGroup("GAMES");
    typeTetrisHeader();
    term.typeAhead(Key::enter);
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    term.typeAhead(Key::enter);
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, (std::vector<std::string>{kWrite, "MORAK: Delete original file TETRIS.C ?"}));
    EXPECT_TRUE(std::filesystem::exists(onDrive("SRC\\TETRIS.C")));
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + tetris());
}

// The add notes its intent beside the group while it works and takes the note away when done.
TEST_F(AddFileTest, TheIntentNoteIsGoneOnceTheAddIsDone) {
    writeScript("pkzip", "[ -e .HRY.intent ] && echo noted > noted.txt\nexec '" +
                             realArchiver("pkzip") + "' \"$@\"\n");
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(readFile("noted.txt"), "noted\n");
    EXPECT_FALSE(std::filesystem::exists(hostPath(".HRY.intent")));
    EXPECT_EQ(MemberData(hostPath("HRY.ZIP"), "TETRIS.C"), kText);
}

// What the archiver says on its status channel: its reason beneath our own text, its progress on
// the Working box's bottom border once the run has taken a second; a full disk at the duplicate
// check is "Disk full". The stand-ins speak as the archivers do.
TEST_F(AddFileTest, TheArchiversReasonAndProgress) {
    writeScript("pkzip", "echo 'reason pkzip: writing the new HRY.ZIP: Disk full' >&3\nexit 1\n");
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    std::string reasonRow;
    noteRowBelow("Cannot add file TETRIS.C to MORAK.", reasonRow);
    answer("Cannot add file TETRIS.C to MORAK.", "ERROR", Key::enter);
    addFile(kSource, "TETRIS.C");
    EXPECT_NE(reasonRow.find("pkzip: writing the new HRY.ZIP: Disk full"), std::string::npos)
        << reasonRow;

    writeScript("pkzip",
                "sleep 1.2\necho 'progress 42' >&3\nexec '" + realArchiver("pkzip") +
                    "' \"$@\" 3>&-\n");  // the real one, which would say 100 %, says nothing
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    std::string border;
    term.then([&] { border = term.text(5, 8, 32); });
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    morak->frmSoubory.hide();
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(border, "╚════════════ 42% ═════════════╝");

    writeScript("ukaz", "echo 'reason ukaz: writing the listing: Disk full' >&3\nexit 1\n");
    boxes.clear();
    typeTetrisHeader();
    answer("Disk full", "ERROR", Key::enter);
    morak->frmSoubory.hide();
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(boxes, std::vector<std::string>{"ERROR: Disk full"});
}

// A run shorter than a second shows no figure: the box stays as it is drawn.
TEST_F(AddFileTest, AShortRunShowsNoProgress) {
    writeScript("pkzip", "echo 'progress 50' >&3\nexec '" + realArchiver("pkzip") + "' \"$@\"\n");
    openGroup("GAMES");
    typeTetrisHeader();
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    std::string border;
    term.then([&] { border = term.text(5, 8, 32); });
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile(kSource, "TETRIS.C");
    EXPECT_EQ(border, "╚══════════════════════════════╝");
}
}  // namespace
}  // namespace catalog::testing
