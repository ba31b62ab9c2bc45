#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "store/Filing.h"
#include "store/Intent.h"
#include "store/Recovery.h"
#include "tests/operations/OperationTest.h"

namespace catalog::testing {
namespace {

namespace fsys = std::filesystem;

// What each point of an import of three files killed halfway leaves on the disk, written by
// hand (the points between two of its writes, which no stand-in archiver can stop at), then
// the recovery of a new start: all three filed or none, the counter the record count, the
// records before the import as they were.
class ImportRecoveryTest : public OperationTest {
protected:
    const GroupFiles games = LookupGroup("GAMES");
    const std::string block = Record("Alpha", "A", "ALPHA.C") + Record("Beta", "B", "BETA.PAS") +
                              Record("Gamma", "C", "GAMMA.BAS");
    const std::vector<std::string> names = {"ALPHA.C", "BETA.PAS", "GAMMA.BAS"};

    void note(std::uint64_t digest) const {
        const GroupLock lock(*fs, games);
        store::Intent intent;
        intent.kind = store::IntentKind::import;
        intent.number = 3;
        intent.count = 3;
        intent.digest = digest;
        store::WriteIntent(*fs, games, intent, lock);
    }
    void fileTheThree() const {
        for (const std::string& name : names) {
            writeOnDrive("SRC\\" + name, name + " in the archive\n");
            ASSERT_TRUE(RunAdd(*fs, helpers(), "HRY", "C:\\SRC\\" + name).ok()) << name;
        }
    }
    [[nodiscard]] static std::string deleted(std::string_view records) {
        std::string all;
        for (std::size_t at = 0; at < records.size(); at += kRecordSize) {
            all +=
                MakeDeleted(CatalogueRecord::fromBytes(records.substr(at, kRecordSize))).toBytes();
        }
        return all;
    }
};

struct ImportPoint {
    const char* where;
    std::string records;  // HRY.DAT past the two entries before the import
    const char* counter;
    bool members;  // PKZIP added the three files
    std::string recordsAfter;
    const char* counterAfter;
};

TEST_F(ImportRecoveryTest, EachInterruptionPointEndsWithAllOrNone) {
    std::string torn = block;
    std::fill(torn.begin() + kRecordSize, torn.begin() + 2 * kRecordSize, '\0');
    std::string edited = block;
    edited.replace(0, 5, "Alfa ");
    const ImportPoint points[] = {
        {"before the records", "", " 2 \r\n", false, "", " 2 \r\n"},
        {"the records half written", block.substr(0, kRecordSize + 50), " 2 \r\n", false, "",
         " 2 \r\n"},
        {"the records written, not the counter", block, " 2 \r\n", false, "", " 2 \r\n"},
        {"during PKZIP", block, " 5 \r\n", false, "", " 2 \r\n"},
        {"after PKZIP", block, " 5 \r\n", true, block, " 5 \r\n"},
        {"after PKZIP, an entry edited since", edited, " 5 \r\n", true, edited, " 5 \r\n"},
        // A power cut before the records reached the disk: their length came back, their bytes
        // did not. No file is filed, and no record is listed.
        {"the records torn by a power cut", torn, " 5 \r\n", false, deleted(torn), " 5 \r\n"},
    };
    const std::string archive = readFile("HRY.ZIP");
    for (const ImportPoint& p : points) {
        SCOPED_TRACE(p.where);
        writeFile("HRY.ZIP", archive);
        writeFile("HRY.DAT", hanoi + guess + p.records);
        writeFile("HRY.IDX", p.counter);
        if (p.members) {
            fileTheThree();
        }
        note(store::RecordsDigest(block));

        EXPECT_FALSE(store::RecoverCatalogue(*fs).done.empty());

        EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + p.recordsAfter);
        EXPECT_EQ(readFile("HRY.IDX"), p.counterAfter);
        const std::vector<std::string> stored = members();
        for (const std::string& name : names) {
            EXPECT_EQ(std::find(stored.begin(), stored.end(), name) != stored.end(), p.members)
                << name;
        }
        EXPECT_FALSE(fsys::exists(hostPath(".HRY.intent")));
        EXPECT_TRUE(store::RecoverCatalogue(*fs).done.empty())
            << "a second start finds nothing to do";
    }
}

// A record past the import's (a note that no longer describes the record file, put back from a
// copy, say) is never cut away: the import's records whose files are not filed become the
// deleted form instead, as the repair of an entry without its file does.
TEST_F(ImportRecoveryTest, ARecordPastTheImportStays) {
    const std::string later = Record("Later", "L", "LATER.C");
    writeFile("HRY.DAT", hanoi + guess + block + later);
    note(store::RecordsDigest(block));
    (void)store::RecoverGroup(*fs, games);
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + deleted(block) + later);
    EXPECT_EQ(readFile("HRY.IDX"), " 6 \r\n");
}

// A window opened before the import died goes on to add a file: the add mends the import's
// note under the group's lock before it writes its own, never over it.
TEST_F(ImportRecoveryTest, AnAddMendsTheNoteItFindsBeforeWritingItsOwn) {
    writeFile("HRY.DAT", hanoi + guess + block);
    writeFile("HRY.IDX", " 5 \r\n");
    note(store::RecordsDigest(block));
    writeOnDrive("SRC\\TETRIS.C", "int main(void) { return 0; }\n");
    const CatalogueRecord tetris = CatalogueRecord::fromBytes(Record("Tetris", "P", "TETRIS.C"));
    const store::FilingOutcome filed =
        store::FileIntoGroup(*fs, helpers(), games, tetris, "C:\\SRC\\TETRIS.C");
    EXPECT_EQ(filed.result, store::Filed::yes);
    EXPECT_EQ(filed.number, 3);
    EXPECT_EQ(readFile("HRY.DAT"), hanoi + guess + tetris.toBytes());
    EXPECT_EQ(readFile("HRY.IDX"), " 3 \r\n");
    EXPECT_FALSE(fsys::exists(hostPath(".HRY.intent")));
}

TEST_F(ImportRecoveryTest, TheNoteReadsBackAsWritten) {
    note(0x0123456789abcdefull);
    const std::optional<store::Intent> read = store::ReadIntent(*fs, games);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, store::IntentKind::import);
    EXPECT_EQ(read->number, 3);
    EXPECT_EQ(read->count, 3);
    EXPECT_EQ(read->digest, 0x0123456789abcdefull);
    EXPECT_EQ(readFile(".HRY.intent"), "import 3 3 0123456789abcdef\r\n");
    for (const char* bad : {"import 3 3 0123456789abcdef", "import 0 3 01\r\n", "import 3 0 01\r\n",
                            "import 3 3 xyz\r\n", "import 3 3 01\r\nmore", "import -3 3 01\r\n"}) {
        writeFile(".HRY.intent", bad);
        EXPECT_THROW((void)store::ReadIntent(*fs, games), dos::DosError) << bad;
    }
}

}  // namespace
}  // namespace catalog::testing
