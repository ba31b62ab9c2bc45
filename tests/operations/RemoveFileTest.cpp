/*
 * Drives the Remove button of the files window from click to result. A test opens a group, clicks
 * Remove and queues its replies with answer(); run() then plays the queue, so whatever must happen
 * during the removal has to be queued before it. The outcome is judged by the bytes of HRY.DAT,
 * HRY.IDX and HRY.ZIP, by the messages gathered in boxes and by the state of the files window. The
 * cases cover a confirmed and a declined removal, an entry or group that cannot be found, a
 * failing PKZIP and read-only files.
 */
#include "operations/RemoveFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "tests/operations/OperationTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/ui/forms/FormsTestSupport.h"

namespace catalog::testing {
namespace {

using ui::Key;

// Entries of boxes read "title: text", while answer() takes the text first and the title second.
const std::string kQuestion = "MORAK: Remove file HANOI.PAS?";

class RemoveFileTest : public OperationTest {
protected:
    // The Remove button, as the user clicks it.
    void clickRemove() { term.click(22, 16); }
    // The expected bytes come from the catalogue's own MakeDeleted, so these tests check that
    // Remove writes what it yields, not how a deleted record is laid out.
    [[nodiscard]] std::string deletedHanoi() const {
        return MakeDeleted(CatalogueRecord::fromBytes(hanoi)).toBytes();
    }
    // The index alone would not show a removal, since it reads 2 after a successful one too; the
    // record bytes and the archive make the difference.
    void expectNothingChanged() const {
        EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
        EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
        EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    }
    // Remove runs with every window hidden; the files window comes back read afresh.
    void expectFilesWindowBack(std::size_t lines) const {
        EXPECT_TRUE(morak->frmSoubory.visible());
        EXPECT_FALSE(morak->frmSkupiny.visible());
        EXPECT_EQ(listed().size(), lines);
        // A list with entries comes back with its first line selected, an empty one with no
        // selection, which is -1.
        EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), lines == 0 ? -1 : 0);
    }
};

TEST_F(RemoveFileTest, YesDeletesTheRecordInPlaceAndTheMember) {
    openGroup("GAMES");
    clickRemove();
    answer("Remove file HANOI.PAS?", "MORAK", Key::character('y'));
    run();
    EXPECT_EQ(boxes, (std::vector<std::string>{kQuestion}));
    // The deleted record stays in front of the other one, which keeps its place; that is why the
    // index still says 2.
    EXPECT_EQ(readFile("HRY.DAT"), deletedHanoi() + guess);
    EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
    EXPECT_EQ(members(), (std::vector<std::string>{"GUESS.C"}));
    EXPECT_FALSE(std::filesystem::exists(hostPath("temp.lst")));
    expectFilesWindowBack(1);
    // The file name starts at offset 64 of a list line and is padded with blanks to 12 characters.
    EXPECT_EQ(listed()[0].substr(64), "GUESS.C     ");
    EXPECT_EQ(term.errorBeeps(), 0);
}

// A short name reaches PKZIP with its trailing blanks, which the command line drops.
TEST_F(RemoveFileTest, TheLastEntryOfAGroupGoesToo) {
    openGroup("GAMES", 1);
    clickRemove();
    answer("Remove file GUESS.C?", "MORAK", Key::character('y'));
    run();
    openGroup("GAMES", 0);
    clickRemove();
    answer("Remove file HANOI.PAS?", "MORAK", Key::character('y'));
    run();
    // Both records remain as deleted ones, in their old order, although the archive has no member
    // left and the list is empty.
    EXPECT_EQ(readFile("HRY.DAT"),
              deletedHanoi() + MakeDeleted(CatalogueRecord::fromBytes(guess)).toBytes());
    EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
    EXPECT_EQ(members(), (std::vector<std::string>{}));
    expectFilesWindowBack(0);
}

TEST_F(RemoveFileTest, NoLeavesEverythingByteForByte) {
    openGroup("GAMES");
    clickRemove();
    answer("Remove file HANOI.PAS?", "MORAK", Key::character('n'));
    run();
    EXPECT_EQ(boxes, (std::vector<std::string>{kQuestion}));
    expectNothingChanged();
    expectFilesWindowBack(2);
}

// Listed, but the marker inside the description keeps every lookup from finding it.
TEST_F(RemoveFileTest, AnEntryWithoutLiveRecordIsFileNotFound) {
    writeFile("HRY.DAT", Record("notes @@@@@@ inside", "A", "HANOI.PAS") + guess);
    const std::string before = readFile("HRY.DAT");
    openGroup("GAMES");
    clickRemove();
    answer("File not found", "MORAK", Key::enter);
    run();
    // The lookup fails before the question is asked, so this is the sole box, and unlike the other
    // outcomes checked here it beeps.
    EXPECT_EQ(boxes, (std::vector<std::string>{"MORAK: File not found"}));
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(readFile("HRY.DAT"), before);
    EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
}

TEST_F(RemoveFileTest, WithoutAGroupOnlySaysSo) {
    // With an empty group file there is nothing for openGroup() to select, so the test starts the
    // program itself and gets to the files window by keys.
    writeFile("SKUPINY.CIT", "");
    start();
    term.key(Key::enter);  // the files window's "File not highlighted"
    term.key(Key::enter);
    run();
    ASSERT_TRUE(morak->frmSoubory.visible());
    clickRemove();
    answer("Group not highlighted", "MORAK", Key::enter);
    // The files window is read afresh, and again there is no group.
    answer("File not highlighted", "MORAK", Key::enter);
    run();
    // The first "File not highlighted" was dismissed with a bare key and is not listed; boxes
    // holds the messages met through answer().
    EXPECT_EQ(boxes, (std::vector<std::string>{"MORAK: Group not highlighted",
                                               "MORAK: File not highlighted"}));
    EXPECT_EQ(term.errorBeeps(), 0);
    expectNothingChanged();
}

struct PkzipFailure {
    const char* what;
    const char* script;  // a stand-in pkzip; nullptr: the real one on a damaged archive
};

// The record is put back and the entry stays listed and in the archive.
TEST_F(RemoveFileTest, AFailedPkzipKeepsTheEntry) {
    // The real pkzip runs with its own arguments, but a file size limit of 0 makes its writes fail
    // as on a full disk. The string must outlive the table below, which keeps a pointer into it.
    const std::string limited = "ulimit -f 0\nexec '" + realArchiver("pkzip") + "' \"$@\"\n";
    const PkzipFailure cases[] = {
        {"a full disk", limited.c_str()},
        {"a damaged archive", nullptr},
    };
    for (const PkzipFailure& c : cases) {
        SCOPED_TRACE(c.what);
        // The messages add up over runs, so the previous case's have to go first.
        boxes.clear();
        std::string archive = seededArchive;
        if (c.script != nullptr) {
            writeScript("pkzip", c.script);
        } else {
            // Takes away the script of the case before, so that the real pkzip meets the damaged
            // archive. These bytes must come through unchanged as well, hence the new value of
            // archive.
            removeFile("pkzip");
            archive = "PK\x03\x04 this is no archive";
            writeFile("HRY.ZIP", archive);
        }
        openGroup("GAMES");
        clickRemove();
        answer("Remove file HANOI.PAS?", "MORAK", Key::character('y'));
        // Queued between the two answers, so it looks at the screen after the question is
        // confirmed and before the error box is answered.
        term.then([&] {
            EXPECT_EQ(term.text(3, 8, 32), "║           Working.           ║");
            EXPECT_EQ(term.text(4, 8, 32), "║   Removing file from MORAK.  ║");
        });
        answer("Cannot remove file HANOI.PAS from MORAK.", "ERROR", Key::enter);
        run();
        EXPECT_EQ(boxes, (std::vector<std::string>{
                             kQuestion, "ERROR: Cannot remove file HANOI.PAS from MORAK."}));
        EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
        EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
        EXPECT_EQ(readFile("HRY.ZIP"), archive);
        expectFilesWindowBack(2);
    }
}

TEST_F(RemoveFileTest, ReadOnlyGroupFilesArePermissionDenied) {
    // The test needs a user whom read-only permissions stop, which they do not do to root. Where
    // such a user cannot reach the directory, it is skipped with the reason.
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(root)) {
        GTEST_SKIP() << *why;
    }
    openGroup("GAMES");
    clickRemove();
    answer("Remove file HANOI.PAS?", "MORAK", Key::character('y'));
    answer("Permission denied", "ERROR", Key::enter);
    // What the child changes in memory, boxes and windows included, does not come back to this
    // process, so it returns its findings as one string to compare.
    const std::string report = support::RunInChild(
        [&] {
            // The files stay readable, so the entry is still listed and asked about, and it is the
            // writing that is refused.
            for (const char* name : {"HRY.DAT", "HRY.IDX"}) {
                std::filesystem::permissions(hostPath(name), std::filesystem::perms::owner_read);
            }
            run();
            return boxes.back() + (morak->frmSoubory.visible() ? "|files window" : "");
        },
        {root, std::nullopt});
    EXPECT_EQ(report, "ERROR: Permission denied|files window");
    expectNothingChanged();
}

// A key typed before the question showed does not answer it; the archiver's reason stands
// beneath our own text when PKZIP fails.
TEST_F(RemoveFileTest, TypeaheadAnswersNothingAndAFailureSaysWhy) {
    writeScript("pkzip", "echo 'reason pkzip: reading HRY.ZIP: Device I/O error' >&3\nexit 1\n");
    openGroup("GAMES");
    clickRemove();
    term.typeAhead(Key::character('y'));
    answer("Remove file HANOI.PAS?", "MORAK", Key::character('n'));
    run();
    EXPECT_EQ(boxes, (std::vector<std::string>{kQuestion}));
    expectNothingChanged();

    boxes.clear();
    clickRemove();
    answer("Remove file HANOI.PAS?", "MORAK", Key::character('y'));
    std::string reasonRow;
    // Has to be queued before the answer that closes the box, as the row can be read only while
    // the box is up; reasonRow is filled during run().
    noteRowBelow("Cannot remove file HANOI.PAS from MORAK.", reasonRow);
    answer("Cannot remove file HANOI.PAS from MORAK.", "ERROR", Key::enter);
    run();
    EXPECT_NE(reasonRow.find("pkzip: reading HRY.ZIP: Device I/O error"), std::string::npos)
        << reasonRow;
    expectNothingChanged();
    // A failed removal must not leave its intent file behind.
    EXPECT_FALSE(std::filesystem::exists(hostPath(".HRY.intent")));
}
}  // namespace
}  // namespace catalog::testing
