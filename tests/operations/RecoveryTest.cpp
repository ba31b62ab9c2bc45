#include "store/Recovery.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "catalog/ViewCopy.h"
#include "dos/Fd.h"
#include "store/Intent.h"
#include "tests/operations/ArchiveContents.h"
#include "tests/operations/OperationTest.h"

namespace catalog::testing {
namespace {

namespace fsys = std::filesystem;

// What each point of an interrupted add or remove leaves on the disk, written by hand, then the
// recovery a new start or opening of the group runs: records and archive agree again, the
// counter equals the record count, and no file is lost.
class RecoveryTest : public OperationTest {
protected:
    const GroupFiles games = LookupGroup("GAMES");
    const std::string tetris = Record("Tetris", "A. Pajitnov", "TETRIS.C", "1984", "C", "Moscow");
    [[nodiscard]] static std::string deleted(const std::string& record) {
        return MakeDeleted(CatalogueRecord::fromBytes(record)).toBytes();
    }
    void note(store::IntentKind kind, int n, const std::string& record) const {
        const GroupLock lock(*fs, games);
        store::WriteIntent(*fs, games, store::Intent{kind, n, CatalogueRecord::fromBytes(record)},
                           lock);
    }
    void fileTetris() const {
        writeOnDrive("SRC\\TETRIS.C", "int main(void) { return 0; }\r\n");
        ASSERT_TRUE(RunAdd(*fs, helpers(), "HRY", "C:\\SRC\\TETRIS.C").ok());
    }
};

struct Point {
    const char* where;
    store::IntentKind kind;
    int number;
    bool tetrisRecord;  // the add wrote its record
    const char* counter;
    bool tetrisMember;  // PKZIP added the file
    bool hanoiDeleted;  // the remove wrote the deleted form
    bool hanoiMember;   // the member is still there
    // afterwards
    bool tetrisLive;
    bool hanoiLive;
    const char* counterAfter;
    const char* said;  // what the recovery says of the note: what it found, what it did
};

TEST_F(RecoveryTest, EachInterruptionPointEndsWhole) {
    const Point points[] = {
        {"add, before the record", store::IntentKind::add, 3, false, " 2 \r\n", false, false, true,
         false, true, " 2 \r\n",
         "an add of TETRIS.C cut short, before it wrote record 3 (TETRIS.C not in HRY.ZIP): "
         "nothing to finish or undo"},
        {"add, between record and counter", store::IntentKind::add, 3, true, " 2 \r\n", false,
         false, true, false, true, " 3 \r\n",
         "an add of TETRIS.C cut short, before TETRIS.C was in HRY.ZIP: taken back, record 3 is "
         "the deleted form"},
        {"add, during PKZIP", store::IntentKind::add, 3, true, " 3 \r\n", false, false, true, false,
         true, " 3 \r\n",
         "an add of TETRIS.C cut short, before TETRIS.C was in HRY.ZIP: taken back, record 3 is "
         "the deleted form"},
        {"add, after PKZIP", store::IntentKind::add, 3, true, " 3 \r\n", true, false, true, true,
         true, " 3 \r\n",
         "an add of TETRIS.C cut short, once TETRIS.C was in HRY.ZIP: complete, the entry stays"},
        {"remove, before the deleted form", store::IntentKind::remove, 1, false, " 2 \r\n", false,
         false, true, false, true, " 2 \r\n",
         "a remove of HANOI.PAS cut short, before it changed record 1: nothing was removed, the "
         "entry stays"},
        {"remove, during PKZIP", store::IntentKind::remove, 1, false, " 2 \r\n", false, true, true,
         false, true, " 2 \r\n",
         "a remove of HANOI.PAS cut short, before HANOI.PAS was gone from HRY.ZIP: undone, the "
         "entry is back"},
        {"remove, after PKZIP", store::IntentKind::remove, 1, false, " 2 \r\n", false, true, false,
         false, false, " 2 \r\n",
         "a remove of HANOI.PAS cut short, once HANOI.PAS was gone from HRY.ZIP: complete, record "
         "1 "
         "is the deleted form"},
        {"remove, after PKZIP, before the deleted form", store::IntentKind::remove, 1, false,
         " 2 \r\n", false, false, false, false, false, " 2 \r\n",
         "a remove of HANOI.PAS cut short, once HANOI.PAS was gone from HRY.ZIP: complete, record "
         "1 "
         "is now the deleted form"},
        {"add, its record another's", store::IntentKind::add, 2, false, " 2 \r\n", false, false,
         true, false, true, " 2 \r\n",
         "an add of TETRIS.C cut short, record 2 is another entry's now (TETRIS.C not in HRY.ZIP): "
         "left as it is"},
    };
    const std::string archive = readFile("HRY.ZIP");
    for (const Point& p : points) {
        SCOPED_TRACE(p.where);
        writeFile("HRY.ZIP", archive);
        writeFile("HRY.DAT", (p.hanoiDeleted ? deleted(hanoi) : hanoi) + guess +
                                 (p.tetrisRecord ? tetris : ""));
        writeFile("HRY.IDX", p.counter);
        if (p.tetrisMember) {
            fileTetris();
        }
        if (!p.hanoiMember) {
            ASSERT_TRUE(RunRemove(*fs, helpers(), "HRY", "HANOI.PAS").ok());
        }
        note(p.kind, p.number, p.kind == store::IntentKind::add ? tetris : hanoi);
        writeFile("temp.lst", "left by the killed run");

        const std::vector<std::string> done = store::RecoverCatalogue(*fs).done;
        ASSERT_FALSE(done.empty());
        EXPECT_EQ(done.front(), std::string(".HRY.intent: ") + p.said);

        const std::string records = readFile("HRY.DAT");
        EXPECT_EQ(records.substr(0, kRecordSize), p.hanoiLive ? hanoi : deleted(hanoi));
        if (p.tetrisRecord) {
            EXPECT_EQ(records.substr(2 * kRecordSize), p.tetrisLive ? tetris : deleted(tetris));
        } else {
            EXPECT_EQ(records.size(), 2 * kRecordSize);
        }
        EXPECT_EQ(readFile("HRY.IDX"), p.counterAfter);
        EXPECT_EQ(std::to_string(records.size() / kRecordSize),
                  std::string(p.counterAfter).substr(1, 1));
        // Every live record has its member.
        const std::vector<std::string> names = members();
        EXPECT_EQ(std::find(names.begin(), names.end(), "HANOI.PAS") != names.end(), p.hanoiLive);
        EXPECT_EQ(std::find(names.begin(), names.end(), "TETRIS.C") != names.end(), p.tetrisLive);
        EXPECT_FALSE(fsys::exists(hostPath(".HRY.intent")));
        EXPECT_FALSE(fsys::exists(hostPath("temp.lst")));
        EXPECT_TRUE(store::RecoverCatalogue(*fs).done.empty())
            << "a second start finds nothing to do";
    }
}

// A note whose run is alive holds the group's lock: the recovery waits for it and then finds
// the run finished, with nothing to do.
TEST_F(RecoveryTest, NothingWithoutANote) {
    writeFile("HRY.DAT", hanoi + guess + tetris);
    EXPECT_TRUE(store::RecoverGroup(*fs, games).empty());
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + tetris);
}

// A view killed with its user's file set aside: the next start deletes the view's own copy and
// puts the file back under its own name, letter case, content, mode and time.
TEST_F(RecoveryTest, AStrandedSetAsideComesBack) {
    writeFile("hanoi.pas", "my own Hanoi\n");
    fsys::permissions(hostPath("hanoi.pas"), fsys::perms(0640));
    const fsys::file_time_type when = fsys::file_time_type::clock::now() - std::chrono::hours(48);
    fsys::last_write_time(hostPath("hanoi.pas"), when);
    {
        ViewCopy view(*fs, "HANOI.PAS");
        view.SetAside();
        writeFile("HANOI.PAS", "the archived copy\n");
        view.CopyMade();
        // killed here: the note stays, its lock goes with the run
        fsys::path note = hostPath(std::string(kSetAsideNote));
        ASSERT_TRUE(fsys::exists(note));
        std::ofstream(hostPath("keep-note-copy"), std::ios::binary)
            << std::ifstream(note, std::ios::binary).rdbuf();
    }
    // The object's end is not the run's undo: put the state back as the kill left it.
    EXPECT_TRUE(fsys::exists(hostPath(std::string(kSetAsideName))));
    fsys::copy_file(hostPath("keep-note-copy"), hostPath(std::string(kSetAsideNote)),
                    fsys::copy_options::overwrite_existing);
    fsys::remove(hostPath("keep-note-copy"));

    const std::vector<std::string> done = store::RecoverCatalogue(*fs).done;
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], "hanoi.pas put back from 12345678.910");
    EXPECT_EQ(readFile("hanoi.pas"), "my own Hanoi\n");
    EXPECT_EQ(fsys::status(hostPath("hanoi.pas")).permissions() & fsys::perms::all,
              fsys::perms(0640));
    EXPECT_EQ(fsys::last_write_time(hostPath("hanoi.pas")), when);
    EXPECT_FALSE(fsys::exists(hostPath("HANOI.PAS")));
    EXPECT_FALSE(fsys::exists(hostPath(std::string(kSetAsideName))));
    EXPECT_FALSE(fsys::exists(hostPath(std::string(kSetAsideNote))));
}

// The name taken by a file that is not the view's copy: nothing is moved or deleted. A note
// held by a view still running is left alone.
TEST_F(RecoveryTest, ASetAsideIsNeverPutOverAnotherFile) {
    writeFile(std::string(kSetAsideName), "set aside\n");
    writeFile("HANOI.PAS", "someone's new file\n");
    writeFile(std::string(kSetAsideNote), "aside HANOI.PAS\ncopy 1 1\n");
    (void)store::RecoverCatalogue(*fs);
    EXPECT_EQ(readFile(std::string(kSetAsideName)), "set aside\n");
    EXPECT_EQ(readFile("HANOI.PAS"), "someone's new file\n");

    removeFile("HANOI.PAS");
    const dos::Fd held(::open(hostPath(std::string(kSetAsideNote)).c_str(), O_RDONLY));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    (void)store::RecoverCatalogue(*fs);
    EXPECT_EQ(readFile(std::string(kSetAsideName)), "set aside\n");
    EXPECT_FALSE(fsys::exists(hostPath("HANOI.PAS")));
}

}  // namespace
}  // namespace catalog::testing
