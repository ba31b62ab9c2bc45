#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "operations/WorkingBox.h"
#include "tests/operations/OperationTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/ui/forms/FormsTestSupport.h"

// A catalogue that others can write, or that this user may only read: what another user leaves
// at the list files' names is never followed, and a catalogue this user cannot write is viewed
// and extracted from, never changed. The windows over the real archivers.

namespace files {
namespace {

namespace fsys = std::filesystem;
using ui::Key;

const std::string kTetris = "/* falling blocks */\r\nint main(void) { return 0; }\r\n";
const std::string kHanoi = "program Hanoi;\r\nend.\r\n";
const std::string kOwn = "the user's own\r\n";

class SharedCatalogueTest : public catalog::testing::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        writeOnDrive("SRC\\TETRIS.C", kTetris);
        writeOnDrive("KEEP.TXT", kOwn);
        fsys::create_directories(onDrive("OUT"));
    }
    [[nodiscard]] std::string onDriveText(std::string_view relative) const {
        std::ifstream in(onDrive(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The list files' names lead to C:\KEEP.TXT, outside the catalogue.
    void plantLinks(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            fsys::create_symlink(onDrive("KEEP.TXT"), hostPath(name));
        }
    }
    void expectNoListFiles() const {
        for (const char* name : {"temp.lst", "list.lst"}) {
            EXPECT_FALSE(fsys::exists(fsys::symlink_status(hostPath(name)))) << name;
        }
    }
    void clickAddNew() { term.click(22, 5); }
    void clickRemove() { term.click(22, 16); }
    void clickEditHeader() { term.click(22, 40); }
    void extractInto(std::string_view dir) {
        morak->frmSoubory.hide();
        morak->FrmAdresar.DirectoryChosen(std::string(dir));
    }
    // Enter on the selected line; whether the viewer showed the file's first line.
    void view(bool& shown) {
        term.key(Key::enter);
        term.then([&] { shown = term.text(5).starts_with("program Hanoi;"); });
        term.key(Key::esc);
    }
};

// Add, remove, extract and view, each with links at the names of the list files it writes: each
// is done, the file the links lead to stays as it was, and no list file is left, nor the links.
TEST_F(SharedCatalogueTest, LinksAtTheListFilesLeadNowhere) {
    plantLinks({"list.lst", "temp.lst"});
    openGroup("GAMES");
    typeHeader({"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"});
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile("C:\\SRC\\TETRIS.C", "TETRIS.C");
    EXPECT_EQ(members(), (std::vector<std::string>{"HANOI.PAS", "GUESS.C", "TETRIS.C"}));
    expectNoListFiles();

    plantLinks({"temp.lst"});
    openGroup("GAMES", 1);
    clickRemove();
    answer("Remove file GUESS.C?", "MORAK", Key::character('y'));
    run();
    EXPECT_EQ(members(), (std::vector<std::string>{"HANOI.PAS", "TETRIS.C"}));
    expectNoListFiles();

    plantLinks({"list.lst"});
    openGroup("GAMES", 0);
    extractInto("C:\\OUT\\");
    run();
    EXPECT_EQ(onDriveText("OUT\\HANOI.PAS"), kHanoi);
    expectNoListFiles();

    plantLinks({"list.lst"});
    openGroup("GAMES", 0);
    bool shown = false;
    view(shown);
    run();
    EXPECT_TRUE(shown) << term.dump();
    expectNoListFiles();

    EXPECT_EQ(boxes, (std::vector<std::string>{"MORAK: Write the header and add the file to MORAK?",
                                               "MORAK: Delete original file TETRIS.C ?",
                                               "MORAK: Remove file GUESS.C?"}));
    EXPECT_EQ(onDriveText("KEEP.TXT"), kOwn);
    EXPECT_EQ(term.errorBeeps(), 0);
}

// Another user's directory at temp.lst keeps PKZIP from starting: add and remove say why and
// write nothing, and the directory stays.
TEST_F(SharedCatalogueTest, ADirectoryAtTempLstStopsAddAndRemoveBeforeAnythingIsWritten) {
    fsys::create_directory(hostPath("temp.lst"));
    const std::string records = readFile("HRY.DAT");
    std::string addReason;
    std::string removeReason;
    openGroup("GAMES");
    typeHeader({"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"});
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    noteRowBelow("Cannot add file TETRIS.C to MORAK.", addReason);
    answer("Cannot add file TETRIS.C to MORAK.", "ERROR", Key::enter);
    addFile("C:\\SRC\\TETRIS.C", "TETRIS.C");
    openGroup("GAMES", 0);
    clickRemove();
    answer("Remove file HANOI.PAS?", "MORAK", Key::character('y'));
    noteRowBelow("Cannot remove file HANOI.PAS from MORAK.", removeReason);
    answer("Cannot remove file HANOI.PAS from MORAK.", "ERROR", Key::enter);
    run();
    for (const std::string* reason : {&addReason, &removeReason}) {
        EXPECT_NE(reason->find("temp.lst is a directory: Path/File access error"),
                  std::string::npos)
            << *reason;
    }
    EXPECT_EQ(readFile("HRY.DAT"), records);
    EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
    EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    EXPECT_FALSE(fsys::exists(hostPath(".HRY.intent")));
    EXPECT_TRUE(fsys::is_directory(hostPath("temp.lst")));
    EXPECT_TRUE(fsys::exists(onDrive("SRC\\TETRIS.C")));
}

// Another run holding HRY.ZIP for good: PKZIP's own wait for it shows the lock's box over the
// Working box, Esc gives it up, and the add fails as a failed PKZIP does, its reason beneath and
// its record taken back. Let go while the box shows, the Working box comes back and the add is
// done.
TEST_F(SharedCatalogueTest, AnArchiversWaitForTheArchiveIsShownAndEscGivesItUp) {
    int held = ::open(hostPath("HRY.ZIP").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    openGroup("GAMES");
    catalog::LockWaitBox wait(app->console());
    fs->setLockWait(&wait);
    const auto rowsHolding = [this](const std::string& text) {
        std::string rows;
        for (int row = 0; row < 25; ++row) {
            if (term.text(row).find(text) != std::string::npos) {
                rows += std::to_string(row) + " ";
            }
        }
        return rows;
    };
    std::string waiting;
    std::string reason;
    typeHeader({"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"});
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    term.then([&] { waiting = rowsHolding("Waiting for another MORAK.") + rowsHolding("Esc"); });
    term.key(Key::esc);
    noteRowBelow("Cannot add file TETRIS.C to MORAK.", reason);
    answer("Cannot add file TETRIS.C to MORAK.", "ERROR", Key::enter);
    addFile("C:\\SRC\\TETRIS.C", "TETRIS.C");
    EXPECT_EQ(waiting, "4 5 ");
    EXPECT_NE(reason.find("pkzip: gave up waiting for HRY.ZIP: Permission denied"),
              std::string::npos)
        << reason;
    const std::string taken =
        catalog::MakeDeleted(catalog::CatalogueRecord::fromBytes(catalog::testing::Record(
                                 "Tetris", "A. Pajitnov", "TETRIS.C", "1984", "C", "Moscow")))
            .toBytes();
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + taken);
    EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    EXPECT_FALSE(fsys::exists(hostPath(".HRY.intent")));
    expectNoListFiles();

    std::string adding;
    openGroup("GAMES");
    fs->setLockWait(&wait);
    typeHeader({"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"});
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    term.then([&] {
        waiting = rowsHolding("Waiting for another MORAK.");
        ::close(std::exchange(held, -1));
        // Until PKZIP has had the lock (and said so) and added the file.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (
            (readFile("HRY.ZIP") == seededArchive || fsys::exists(hostPath(".HRY.ZIP.intent"))) &&
            std::chrono::steady_clock::now() < deadline) {
            ::usleep(10000);
        }
    });
    term.key(Key::character('x'));  // passed over by the lock's box
    term.then([&] { adding = rowsHolding("Adding file to MORAK."); });
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile("C:\\SRC\\TETRIS.C", "TETRIS.C");
    EXPECT_EQ(waiting, "4 ");
    EXPECT_EQ(adding, "4 ");
    EXPECT_EQ(members(), (std::vector<std::string>{"HANOI.PAS", "GUESS.C", "TETRIS.C"}));
}

// A catalogue this user may only read, as an ordinary user: an entry is viewed and extracted
// (the copy and the list files in a private place of the user's), while Add new, Remove and Edit
// Header say that the catalogue is read-only before anything is asked or typed, and the files
// window stays as it was.
TEST_F(SharedCatalogueTest, AReadOnlyCatalogueIsViewedAndExtractedButNotChanged) {
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(root)) {
        GTEST_SKIP() << *why;
    }
    fsys::create_directories(onDrive("TMP"));
    const std::string readOnly = "The catalogue is read-only for this user.";
    openGroup("GAMES");
    bool shown = false;
    view(shown);
    clickAddNew();
    answer(readOnly, "MORAK", Key::enter);
    clickRemove();
    answer(readOnly, "MORAK", Key::enter);
    clickEditHeader();
    answer(readOnly, "MORAK", Key::enter);
    const std::vector<std::string> before = listed();
    const std::string report = support::RunInChild(
        [&] {
            ::setenv("TMPDIR", onDrive("TMP").c_str(), 1);
            ::unsetenv("XDG_RUNTIME_DIR");
            fsys::permissions(cwd, fsys::perms(0555));
            run();
            extractInto("C:\\OUT\\");
            run();
            std::string seen = shown ? "viewed" : "not viewed";
            for (const std::string& box : boxes) {
                seen += "|" + box;
            }
            seen += morak->frmSoubory.visible() && listed() == before ? "|files window" : "|gone";
            return seen + "|" + std::to_string(term.errorBeeps()) + " beeps";
        },
        {root, std::nullopt});
    fsys::permissions(cwd, fsys::perms(0755));
    const std::string box = "|MORAK: " + readOnly;
    EXPECT_EQ(report, "viewed" + box + box + box + "|files window|3 beeps");
    EXPECT_EQ(onDriveText("OUT\\HANOI.PAS"), kHanoi);
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
    EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    EXPECT_FALSE(fsys::exists(hostPath("HANOI.PAS")));
    expectNoListFiles();
    EXPECT_TRUE(fsys::is_empty(onDrive("TMP"))) << "the private places go with their runs";
}

}  // namespace
}  // namespace files
