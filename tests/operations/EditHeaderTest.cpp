/*
 * Drives the header editor through the terminal and judges it by the bytes left in the group's
 * files, the boxes shown and the list afterwards. A test opens a group, clicks the button and
 * queues keys, answers and callbacks; run() then plays them in that order, so a callback sees the
 * screen or the disk as it is between two keys. The cases cover a plain rewrite, deletion by
 * marker, entries that cannot be found and a write that is refused.
 */
#include "operations/EditHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/RecordRewrite.h"
#include "tests/operations/OperationTest.h"
#include "tests/support/ChildProcess.h"

namespace catalog::testing {
namespace {

using ui::Key;

class EditHeaderTest : public OperationTest {
protected:
    // The Edit Header button, as the user clicks it.
    void clickEditHeader() { term.click(22, 40); }
    // An edit touches only the record file: the counter stays at its seeded 2 and the archive
    // keeps its bytes.
    void expectArchiveAndCounterUntouched() const {
        EXPECT_EQ(readFile("HRY.IDX"), " 2 \r\n");
        EXPECT_EQ(readFile("HRY.ZIP"), seededArchive);
    }
};

TEST_F(EditHeaderTest, TheRecordIsRewrittenInPlace) {
    openGroup("GAMES", 1);
    clickEditHeader();
    term.then([&] {
        EXPECT_EQ(term.bytes(0), std::string(80, '\xB0'));
        // The field starts at column 35 and is 30 wide: 16 characters of title and 14 blanks.
        EXPECT_EQ(term.bytes(5).substr(35, 30), "Guess the number" + std::string(14, ' '));
        EXPECT_EQ(term.bytes(7).substr(35, 12), "GUESS.C     ");
    });
    // Ctrl+F3 empties a field before the new text goes in. Ctrl+End moves past the blank padding,
    // so the "!" lands at the end of the author field and not right after "Novak".
    term.key(Key::ctrlF3).type("Number guessing").key(Key::down).key(Key::ctrlEnd).type("!");
    term.keys({Key::down, Key::pgDn, Key::ctrlF3}).type("Prague").key(Key::ctrlF10);
    run();
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + Record("Number guessing", "M. Novak                !",
                                                  "GUESS.C", "1997", "C", "Prague"));
    expectArchiveAndCounterUntouched();
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_FALSE(morak->frmSkupiny.visible());
    EXPECT_EQ(listed()[1].substr(0, 15), "Number guessing");
    // The list was read again, so the selection is back on the first line although the second was
    // edited.
    EXPECT_EQ(morak->frmSoubory.List1.ListIndex(), 0);
}

// Finishing without a change still writes the record, each field blank-padded, NUL bytes as
// blanks.
TEST_F(EditHeaderTest, FinishingUnchangedWritesTheSameFieldsWithNulAsBlank) {
    std::string stored = hanoi;
    // Only this byte may differ after the edit; the rest of the record has to come back exactly as
    // stored.
    stored[20] = '\0';
    writeFile("HRY.DAT", stored + guess);
    openGroup("GAMES");
    clickEditHeader();
    term.key(Key::ctrlF10);
    run();
    std::string expected = hanoi;
    expected[20] = ' ';
    EXPECT_EQ(readFile("HRY.DAT"), expected + guess);
    expectArchiveAndCounterUntouched();
}

TEST_F(EditHeaderTest, TheMarkerAloneMakesTheEntryVanish) {
    openGroup("GAMES");
    clickEditHeader();
    term.key(Key::ctrlF3).type("@@@@@@").key(Key::ctrlF10);
    run();
    EXPECT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0].substr(0, 16), "Guess the number");
    // The record still takes its place in the file; it is only left out of the list.
    EXPECT_EQ(readFile("HRY.DAT").size(), 2 * kRecordSize);
    expectArchiveAndCounterUntouched();
}

TEST_F(EditHeaderTest, AnEntryWithoutLiveRecordIsFileNotFound) {
    // The marker counts inside a title too, so GUESS.C has no live record to edit.
    writeFile("HRY.DAT", hanoi + Record("notes @@@@@@ inside", "A", "GUESS.C"));
    const std::string before = readFile("HRY.DAT");
    openGroup("GAMES", 1);
    clickEditHeader();
    answer("File not found", "MORAK", Key::enter);
    run();
    EXPECT_EQ(boxes, (std::vector<std::string>{"MORAK: File not found"}));
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_EQ(readFile("HRY.DAT"), before);
}

TEST_F(EditHeaderTest, WithoutAGroupOnlySaysSo) {
    writeFile("SKUPINY.CIT", "");
    start();
    term.key(Key::enter);  // the files window's "File not highlighted"
    term.key(Key::enter);
    run();
    clickEditHeader();
    answer("Group not highlighted", "MORAK", Key::enter);
    // The files window is read afresh, and again there is no group.
    answer("File not highlighted", "MORAK", Key::enter);
    run();
    // The box dismissed by a plain key during start-up is not in this list; only those met through
    // answer() are.
    EXPECT_EQ(boxes, (std::vector<std::string>{"MORAK: Group not highlighted",
                                               "MORAK: File not highlighted"}));
    EXPECT_EQ(term.errorBeeps(), 0);
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
}

// Another MORAK removes the entry while this one edits it: the edit does not bring it back.
TEST_F(EditHeaderTest, AnEntryRemovedMeanwhileStaysRemoved) {
    openGroup("GAMES");
    clickEditHeader();
    term.type("x").then([&] {
        // Records are numbered from 1, so this is the Hanoi entry, which the list has at index 0.
        // The callback runs after the editor has opened and before Ctrl+F10, so the record has to
        // be looked up again when the edit is finished.
        RewriteRecord(*fs, LookupGroup("GAMES"), 1, MakeDeleted(CatalogueRecord::fromBytes(hanoi)));
    });
    term.key(Key::ctrlF10);
    answer("File not found", "MORAK", Key::enter);
    run();
    EXPECT_EQ(boxes, (std::vector<std::string>{"MORAK: File not found"}));
    EXPECT_EQ(readFile("HRY.DAT"),
              MakeDeleted(CatalogueRecord::fromBytes(hanoi)).toBytes() + guess);
    EXPECT_EQ(listed().size(), 1u);
}

TEST_F(EditHeaderTest, ReadOnlyGroupFilesArePermissionDenied) {
    // The test means something only where file permissions bind the user it runs as.
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(root)) {
        GTEST_SKIP() << *why;
    }
    openGroup("GAMES");
    clickEditHeader();
    term.type("x").key(Key::ctrlF10);
    answer("Permission denied", "ERROR", Key::enter);
    // What the child changes in memory, boxes included, stays in the child, so the last box comes
    // back as the returned string. The files on disk are shared and can be checked from here.
    const std::string report = support::RunInChild(
        [&] {
            // Taken away only after the group and the editor are open, so it is the write that
            // fails and not the reading before it.
            std::filesystem::permissions(hostPath("HRY.DAT"), std::filesystem::perms::owner_read);
            run();
            return boxes.back();
        },
        {root, std::nullopt});
    EXPECT_EQ(report, "ERROR: Permission denied");
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess);
    expectArchiveAndCounterUntouched();
}

}  // namespace
}  // namespace catalog::testing
