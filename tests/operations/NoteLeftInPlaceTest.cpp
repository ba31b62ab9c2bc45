#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"
#include "store/Filing.h"
#include "store/Removal.h"
#include "tests/operations/OperationTest.h"

// A group's note that a dead run left, or something else at its name, that cannot be acted on
// now: every change to the group, below the windows and in them, does nothing and says why. The
// note stays byte for byte, and no record, counter or archive byte changes.

namespace catalog::testing {
namespace {

namespace fsys = std::filesystem;
using ui::Key;

const std::string kTetris = Record("Tetris", "A. Pajitnov", "TETRIS.C", "1984", "C", "Moscow");

class NoteLeftInPlaceTest;

struct LeftNote {
    const char* what;
    std::function<void(const NoteLeftInPlaceTest&)> plant;
    const char* failure;  // the standard text of why it cannot be acted on
};

void PrintTo(const LeftNote& note, std::ostream* os) {
    *os << note.what;
}

class NoteLeftInPlaceTest : public OperationTest, public ::testing::WithParamInterface<LeftNote> {
public:
    // What a plant uses.
    using OperationTest::guess;
    using OperationTest::hanoi;
    using OperationTest::onDrive;
    using OperationTest::writeOnDrive;
    using OperationTest::writeScript;
    using ProgramTest::writeFile;
    [[nodiscard]] fsys::path note() const { return hostPath(".HRY.intent"); }

protected:
    void SetUp() override {
        OperationTest::SetUp();
        writeOnDrive("SRC\\TETRIS.C", "int tetris;\r\n");
        GetParam().plant(*this);
        records_ = readFile("HRY.DAT");
        counter_ = readFile("HRY.IDX");
        archive_ = readFile("HRY.ZIP");
        found_ = asFound();
    }
    // What stands at the note's name: a file's bytes, a link's target and the bytes it leads
    // to, a FIFO.
    [[nodiscard]] std::string asFound() const {
        switch (fsys::symlink_status(note()).type()) {
            case fsys::file_type::regular:
                return "file " + readFile(".HRY.intent");
            case fsys::file_type::symlink:
                return "link to " + fsys::read_symlink(note()).string() + ": " +
                       readFile(".HRY.intent");
            case fsys::file_type::fifo:
                return "FIFO";
            default:
                return "something else";
        }
    }
    void expectNothingChanged(const std::string& by) const {
        EXPECT_EQ(asFound(), found_) << by;
        EXPECT_EQ(readFile("HRY.DAT"), records_) << by;
        EXPECT_EQ(readFile("HRY.IDX"), counter_) << by;
        EXPECT_EQ(readFile("HRY.ZIP"), archive_) << by;
        EXPECT_TRUE(fsys::exists(onDrive("SRC\\TETRIS.C"))) << by;
        for (const char* scratch : {"temp.lst", "list.lst"}) {
            EXPECT_FALSE(fsys::exists(fsys::symlink_status(hostPath(scratch)))) << by;
        }
    }
    [[nodiscard]] std::string why() const {
        return std::string("An operation cut short cannot be finished now (") + GetParam().failure +
               ").";
    }

    const GroupFiles games = LookupGroup("GAMES");

private:
    std::string records_;
    std::string counter_;
    std::string archive_;  // as planted
    std::string found_;
};

// Each operation below the windows finds the note under its own hold of the lock and refuses
// with the failure, having written nothing.
TEST_P(NoteLeftInPlaceTest, NoOperationWritesOverIt) {
    const std::function<store::CutShort()> operations[] = {
        [&] {
            return store::FileIntoGroup(*fs, helpers(), games, CatalogueRecord::fromBytes(kTetris),
                                        "C:\\SRC\\TETRIS.C")
                .cutShort;
        },
        [&] { return store::RemoveFromGroup(*fs, helpers(), games, 1, "HANOI.PAS   ").cutShort; },
        [&] { return store::RemoveUnlistedMember(*fs, helpers(), games, "ORPHAN.C").cutShort; },
    };
    const char* names[] = {"filing", "a remove", "a remove of an unlisted member"};
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        const store::CutShort cutShort = operations[i]();
        EXPECT_EQ(cutShort.failure, GetParam().failure) << names[i];
        EXPECT_TRUE(cutShort.done.empty()) << names[i];
        expectNothingChanged(names[i]);
    }
    EXPECT_EQ(store::FileIntoGroup(*fs, helpers(), games, CatalogueRecord::fromBytes(kTetris),
                                   "C:\\SRC\\TETRIS.C")
                  .result,
              store::Filed::cutShortLeft);
    EXPECT_EQ(store::RemoveFromGroup(*fs, helpers(), games, 1, "HANOI.PAS   ").result,
              store::Removed::cutShortLeft);
}

// Add new stops before a header is typed and the picker comes back; Remove stops after its
// question and the files window comes back as it was. Each says why in its ERROR box.
TEST_P(NoteLeftInPlaceTest, TheWindowsSayWhyAndDoNothing) {
    std::string addWhy;
    std::string removeWhy;
    openGroup("GAMES");
    const std::vector<std::string> before = listed();
    noteRowBelow("Cannot add file TETRIS.C to MORAK.", addWhy);
    answer("Cannot add file TETRIS.C to MORAK.", "ERROR", Key::enter);
    addFile("C:\\SRC\\TETRIS.C", "TETRIS.C");
    EXPECT_TRUE(picker->visible());
    EXPECT_FALSE(morak->frmSoubory.visible());
    expectNothingChanged("Add new");

    openGroup("GAMES", 0);
    term.click(22, 16);  // Remove
    answer("Remove file HANOI.PAS?", "MORAK", Key::character('y'));
    noteRowBelow("Cannot remove file HANOI.PAS from MORAK.", removeWhy);
    answer("Cannot remove file HANOI.PAS from MORAK.", "ERROR", Key::enter);
    run();
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(listed(), before);
    expectNothingChanged("Remove");

    EXPECT_EQ(boxes, (std::vector<std::string>{"ERROR: Cannot add file TETRIS.C to MORAK.",
                                               "MORAK: Remove file HANOI.PAS?",
                                               "ERROR: Cannot remove file HANOI.PAS from MORAK."}));
    EXPECT_NE(addWhy.find(why()), std::string::npos) << addWhy;
    EXPECT_NE(removeWhy.find(why()), std::string::npos) << removeWhy;
    EXPECT_EQ(term.errorBeeps(), 2);
}

// Edit Header stops before the header screen, and the files window comes back read afresh.
TEST_P(NoteLeftInPlaceTest, EditHeaderSaysWhyAndDoesNothing) {
    std::string editWhy;
    openGroup("GAMES", 0);
    const std::vector<std::string> before = listed();
    term.click(22, 40);  // Edit Header
    noteRowBelow("Cannot edit the header of file HANOI.PAS.", editWhy);
    answer("Cannot edit the header of file HANOI.PAS.", "ERROR", Key::enter);
    run();
    EXPECT_TRUE(morak->frmSoubory.visible());
    EXPECT_EQ(listed(), before);
    expectNothingChanged("Edit Header");
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"ERROR: Cannot edit the header of file HANOI.PAS."}));
    EXPECT_NE(editWhy.find(why()), std::string::npos) << editWhy;
    EXPECT_EQ(term.errorBeeps(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, NoteLeftInPlaceTest,
    ::testing::Values(
        LeftNote{
            "garbage",
            [](const NoteLeftInPlaceTest& t) { t.writeFile(".HRY.intent", "remove everything\n"); },
            "Bad file mode"},
        LeftNote{"a note too long to be one",
                 [](const NoteLeftInPlaceTest& t) {
                     t.writeFile(".HRY.intent", "add 3\r\n" + kTetris + std::string(5000, ' '));
                 },
                 "Bad file mode"},
        // An add cut short after its record, while the archive cannot be read (written over,
        // say): whether the member went in is not known yet.
        LeftNote{"an add whose archive cannot be listed now",
                 [](const NoteLeftInPlaceTest& t) {
                     t.writeFile("HRY.DAT", t.hanoi + t.guess + kTetris);
                     t.writeFile("HRY.IDX", " 3 \r\n");
                     t.writeFile(".HRY.intent", "add 3\r\n" + kTetris);
                     t.writeFile("HRY.ZIP", "PK but not quite");
                 },
                 "Disk-media error"},
        // A link to a note of the user's own outside the catalogue, which is never followed.
        LeftNote{"a link",
                 [](const NoteLeftInPlaceTest& t) {
                     t.writeOnDrive("MINE.TXT", "remove 1\r\n" + t.hanoi);
                     fsys::create_symlink(t.onDrive("MINE.TXT"), t.note());
                 },
                 "Path/File access error"},
        LeftNote{
            "a FIFO",
            [](const NoteLeftInPlaceTest& t) { ASSERT_EQ(::mkfifo(t.note().c_str(), 0600), 0); },
            "Device unavailable"}));

}  // namespace
}  // namespace catalog::testing
