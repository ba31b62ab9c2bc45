#include "store/Repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/CounterFile.h"
#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/RecordRewrite.h"
#include "store/Mending.h"
#include "store/Removal.h"
#include "tests/catalog/TempDrive.h"

namespace store {

using catalog::CatalogueRecord;
using catalog::Entry;
using catalog::FindEntryNamed;
using catalog::GroupFiles;
using catalog::GroupLock;
using catalog::IsCatalogueFile;
using catalog::kRecordSize;
using catalog::Live;
using catalog::LookupGroup;
using catalog::MakeDeleted;
using catalog::testing::TempDrive;

namespace {

const GroupFiles kGames = LookupGroup("GAMES");

std::string Bytes(const std::string& description, const std::string& fileName) {
    return CatalogueRecord{description, "Author", fileName, "1997", "C", "MORAK"}.toBytes();
}

std::string Deleted(const std::string& fileName) {
    return MakeDeleted(CatalogueRecord::fromBytes(Bytes("", fileName))).toBytes();
}

// A group whose repair is given the archive's members by the test: the archive itself is a
// stand-in file, as the repair reads members only through what it is given.
class RepairTest : public TempDrive {
protected:
    void SetUp() override {
        TempDrive::SetUp();
        writeFile("HRY.DAT", Bytes("Guess", "GUESS.C") + Bytes("Lost", "LOST.C") +
                                 Bytes("x @@@@@@ y", "ODD.C") + Deleted("GONE.C"));
        writeFile("HRY.IDX", " 4 \r\n");
        writeFile("HRY.ZIP", "members as the test says");
    }
    [[nodiscard]] std::vector<Mended> repair(std::vector<std::string> members) const {
        std::vector<Mended> done;
        RepairGroup(
            fs(), kGames, [&](const dos::FileSystem&, const GroupFiles&) { return members; },
            [&](const Mended& m) { done.push_back(m); }, GroupLock(fs(), kGames));
        return done;
    }
};

TEST_F(RepairTest, AListedRecordWithoutItsMemberBecomesTheDeletedForm) {
    const std::vector<Mended> done = repair({"guess.c"});
    EXPECT_EQ(done, (std::vector<Mended>{
                        {"LOST.C",
                         "record 2 is now the deleted form: HRY.ZIP holds no member of "
                         "that name"},
                        {"ODD.C",
                         "record 3 is now the deleted form: HRY.ZIP holds no member of "
                         "that name"},
                    }));
    EXPECT_EQ(readFile("HRY.DAT"),
              Bytes("Guess", "GUESS.C") + Deleted("LOST.C") + Deleted("ODD.C") + Deleted("GONE.C"));
    EXPECT_EQ(readFile("HRY.IDX"), " 4 \r\n");
    EXPECT_TRUE(repair({"guess.c"}).empty()) << "a second repair finds nothing to do";
}

// The archive may only have been moved away: no header is given up for it.
TEST_F(RepairTest, WithoutAnyArchiveTheRecordsStay) {
    std::filesystem::remove(hostPath("HRY.ZIP"));
    const std::string records = readFile("HRY.DAT");
    EXPECT_TRUE(repair({}).empty());
    EXPECT_EQ(readFile("HRY.DAT"), records);
}

// The counter is set to the record count whether it disagrees, holds nothing or is missing; a
// partial record is no record and stays, for the next add to write over.
TEST_F(RepairTest, TheCounterIsSetToTheRecordCount) {
    writeFile("HRY.DAT", readFile("HRY.DAT") + "PARTIAL");
    for (const char* counter : std::initializer_list<const char*>{" 9 \r\n", "", nullptr}) {
        if (counter == nullptr) {
            std::filesystem::remove(hostPath("HRY.IDX"));
        } else {
            writeFile("HRY.IDX", counter);
        }
        const std::vector<Mended> done = repair({"GUESS.C", "LOST.C", "ODD.C"});
        EXPECT_EQ(done, (std::vector<Mended>{{"HRY.IDX", "set to the record count, 4"}}));
        EXPECT_EQ(readFile("HRY.IDX"), " 4 \r\n");
    }
    EXPECT_EQ(readFile("HRY.DAT").size(), 4 * kRecordSize + 7);
}

// A note no recovery could read stays, and nothing else is done while it does.
TEST_F(RepairTest, NothingMoreWhileANoteIsLeft) {
    writeFile(".HRY.intent", "not a note");
    writeFile("HRY.IDX", " 9 \r\n");
    const std::string records = readFile("HRY.DAT");
    EXPECT_THROW((void)repair({}), dos::DosError);
    EXPECT_EQ(readFile("HRY.DAT"), records);
    EXPECT_EQ(readFile("HRY.IDX"), " 9 \r\n");
}

TEST_F(RepairTest, ListFilesLeftBehindAreRemoved) {
    writeFile("temp.lst", "");
    writeFile("LIST.LST", "");
    EXPECT_EQ(RemoveLeftListFiles(fs()),
              (std::vector<Mended>{{"TEMP.LST", "left behind by an archiver run, removed"},
                                   {"LIST.LST", "left behind by an archiver run, removed"}}));
    EXPECT_FALSE(exists("temp.lst"));
    EXPECT_FALSE(exists("LIST.LST"));
    EXPECT_TRUE(RemoveLeftListFiles(fs()).empty());
}

// How the command line names an entry: its name in any letter case, the field's blanks no
// part of it, the first live one in the sense asked for.
TEST_F(RepairTest, AnEntryIsFoundByItsNameInAnyLetterCase) {
    writeFile("HRY.DAT", readFile("HRY.DAT") + Bytes("Again", "gone.c") + Bytes("", " Pad.C"));
    struct Case {
        const char* name;
        Live live;
        int number;  // 0: none
    };
    const Case cases[] = {
        {"guess.c", Live::found, 1}, {"GUESS.C", Live::listed, 1}, {"ODD.C", Live::listed, 3},
        {"odd.c", Live::found, 0},   {"GONE.C", Live::found, 5},   {"pad.c", Live::found, 6},
        {"GUESS", Live::found, 0},   {"", Live::listed, 0},
    };
    for (const Case& c : cases) {
        const std::optional<Entry> entry = FindEntryNamed(fs(), kGames, c.name, c.live);
        EXPECT_EQ(entry ? entry->number : 0, c.number) << c.name;
    }
}

// A host path is told for a catalogue file as a DOS path is.
TEST_F(RepairTest, AHostPathIntoTheCatalogueIsACatalogueFile) {
    EXPECT_TRUE(IsCatalogueFile(fs(), hostPath("hry.dat").string()));
    EXPECT_TRUE(IsCatalogueFile(fs(), (root() / "MORAK" / ".." / "MORAK" / "TEXT.ZIP").string()));
    EXPECT_FALSE(IsCatalogueFile(fs(), (root() / "HRY.DAT").string()));
    EXPECT_FALSE(IsCatalogueFile(fs(), hostPath("GUESS.C").string()));
}

// A member without a listed record goes alone; one that a listed record names does not.
TEST_F(RepairTest, OnlyAMemberNoListedRecordNamesIsRemovedAlone) {
    standIn("pkzip", "printf '%s|' \"$@\" > args.txt\n");
    EXPECT_EQ(RemoveUnlistedMember(fs(), helpers(), kGames, "Orphan.c").result, Removed::yes);
    EXPECT_EQ(readFile("args.txt"), "-d|HRY|Orphan.c|");
    std::filesystem::remove(hostPath("args.txt"));
    for (const char* listed : {"guess.c", "ODD.C"}) {
        EXPECT_EQ(RemoveUnlistedMember(fs(), helpers(), kGames, listed).result, Removed::notFound)
            << listed;
    }
    EXPECT_FALSE(exists("args.txt"));
    EXPECT_EQ(RemoveUnlistedMember(fs(), helpers(), kGames, "GONE.C").result, Removed::yes);
}

}  // namespace
}  // namespace store
