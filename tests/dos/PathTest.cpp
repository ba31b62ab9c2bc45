/*
 * Checks how dos::FileSystem turns DOS paths into host paths and back, on a real temporary
 * directory mapped as C:. A test builds a FileSystem from a drive map and a working directory,
 * then compares its answers with a table or with literals. resolve folds a host path or a DosError
 * into one string, so good and bad paths fit the same kind of table. The entries are written
 * afresh for each test, so a test may rename, add or remove them without disturbing another.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TempDrive.h"
#include "codepage/CodePage852.h"
#include "dos/DosError.h"
#include "dos/FileSystem.h"

namespace dos {
namespace {

using test::DriveC;

class Paths : public DriveC {
protected:
    void SetUp() override {
        // The names mix case, a space and Czech letters, so an answer in the spelling on disk can
        // be told from one that merely repeats the typed path.
        drive.write("MORAK/HRY.DAT", "");
        drive.write("MORAK/Sub Dir/x.txt", "");
        drive.write("Docs/readme.TXT", "");
        drive.write("FILE.TXT", "");
        drive.write("příliš/žluťoučký.txt", "");
    }

    // What a DOS path resolves to below the root, or the text of its failure.
    [[nodiscard]] std::string resolve(const FileSystem& fs, const std::string& dosPath) const {
        try {
            // The "=" keeps a resolved path from being mistaken for an error text. The root itself
            // comes out as "=.", since a path relative to itself is ".".
            return "=" + fs.toHost(dosPath).lexically_relative(drive.root()).string();
        } catch (const DosError& e) {
            return e.what();
        }
    }
};

struct ResolveCase {
    // A std::string keeps its length, so a path with a zero byte inside can stand in a table.
    std::string dosPath;
    std::string expected;  // "=" and the host path below the root, or the failure's text
};

TEST_F(Paths, DosPathsResolveWithoutRegardToCase) {
    const ResolveCase cases[] = {
        {"C:\\MORAK\\HRY.DAT", "=MORAK/HRY.DAT"},
        {"c:\\morak\\hry.dat", "=MORAK/HRY.DAT"},
        {"HRY.DAT", "=MORAK/HRY.DAT"},
        {"hry.Dat", "=MORAK/HRY.DAT"},
        {".\\HRY.DAT", "=MORAK/HRY.DAT"},
        {"C:hry.dat", "=MORAK/HRY.DAT"},
        {"C:/morak/hry.dat", "=MORAK/HRY.DAT"},
        {"..\\DOCS\\README.txt", "=Docs/readme.TXT"},
        {"\\docs", "=Docs"},
        {"C:\\DOCS\\", "=Docs"},
        {"C:\\\\Docs\\\\readme.txt", "=Docs/readme.TXT"},
        {"C:\\MORAK\\SUB DIR\\X.TXT", "=MORAK/Sub Dir/x.txt"},
        {ui::cp852::text("C:\\PŘÍLIŠ\\ŽLUŤOUČKÝ.TXT"), "=příliš/žluťoučký.txt"},
        {"C:\\", "=."},
        {"C:", "=MORAK"},
        {".", "=MORAK"},
    };
    // With MORAK as the working directory, "HRY.DAT", "C:hry.dat" and a bare "C:" start there,
    // while "\docs" starts at the root of the drive.
    FileSystem fs = fileSystem("MORAK");
    for (const ResolveCase& c : cases) {
        EXPECT_EQ(resolve(fs, c.dosPath), c.expected) << c.dosPath;
    }
}

TEST_F(Paths, AMissingLastNameKeepsTheSpellingGiven) {
    // Only the name that is missing keeps its typed case. The directory before it still takes the
    // spelling on disk, so "c:\morak\New.Dat" gives MORAK/New.Dat.
    const ResolveCase cases[] = {
        {"C:\\MORAK\\NEW.DAT", "=MORAK/NEW.DAT"},
        {"c:\\morak\\New.Dat", "=MORAK/New.Dat"},
        {"list.lst", "=MORAK/list.lst"},
        {ui::cp852::text("Čtení.TXT"), "=MORAK/Čtení.TXT"},
    };
    FileSystem fs = fileSystem("MORAK");
    for (const ResolveCase& c : cases) {
        EXPECT_EQ(resolve(fs, c.dosPath), c.expected) << c.dosPath;
    }
}

TEST_F(Paths, BadPathsGiveTheirStandardText) {
    // From MORAK the first ".." reaches the root and the second has nowhere to go. FILE.TXT is a
    // file, so even a lone backslash after it fails. The literal with \x01 is split because B is a
    // hex digit and would join the escape, and the length 3 keeps the zero byte from ending the
    // string early.
    const ResolveCase cases[] = {
        {"Q:\\X.DAT", "Disk not ready"},
        {"C:\\NOWHERE\\X.DAT", "Path not found"},
        {"nowhere\\x.dat", "Path not found"},
        {"C:\\FILE.TXT\\X", "Path not found"},
        {"C:\\file.txt\\", "Path not found"},
        {"..\\..\\X", "Path not found"},
        {"", "Bad file name"},
        {std::string("A\x01"
                     "B"),
         "Bad file name"},
        {std::string("A\0B", 3), "Bad file name"},
        {std::string(300, 'X'), "Bad file name"},
        {"1:\\X", "Bad file name"},
    };
    FileSystem fs = fileSystem("MORAK");
    for (const ResolveCase& c : cases) {
        EXPECT_EQ(resolve(fs, c.dosPath), c.expected) << c.dosPath;
    }
}

TEST_F(Paths, ADriveWhoseDirectoryIsMissingIsNotReady) {
    DriveMap map = drives();
    // D: is mapped to a directory that does not exist, while Q: is not mapped at all; both count
    // as not ready. The drive's state outranks the rest of the path: "D:\OUT\X.DAT" must not
    // report "Path not found".
    map.set('D', drive / "gone");
    FileSystem fs(map, drive.root());
    EXPECT_FALSE(fs.driveReady('D'));
    EXPECT_FALSE(fs.driveReady('Q'));
    EXPECT_TRUE(fs.driveReady('C'));
    for (const char* dosPath : {"D:\\", "D:\\X.DAT", "D:\\OUT\\X.DAT"}) {
        EXPECT_EQ(resolve(fs, dosPath), "Disk not ready") << dosPath;
    }
}

TEST_F(Paths, AnUnreadableDriveIsNotReady) {
    if (test::runningAsRoot()) {
        GTEST_SKIP() << "root reads every directory";
    }
    drive.makeDir("locked");
    // The directory exists but cannot be read, unlike the missing one in the test before. The
    // destructor of TempDrive gives the owner's permissions back before it deletes the tree.
    std::filesystem::permissions(drive / "locked", std::filesystem::perms::none);
    DriveMap map = drives();
    map.set('D', drive / "locked");
    FileSystem fs(map, drive.root());
    EXPECT_FALSE(fs.driveReady('D'));
    EXPECT_EQ(resolve(fs, "D:\\X.DAT"), "Disk not ready");
}

TEST_F(Paths, HostPathsAreTakenAsTheyAre) {
    FileSystem fs = fileSystem();
    // The spelling differs in case from the entry on disk, so equality shows that a host path is
    // not matched against the directory.
    const std::string host = (drive / "morak/hry.dat").string();
    EXPECT_EQ(fs.toHost(host), std::filesystem::path(host));
}

TEST_F(Paths, NamesDifferingOnlyInCaseResolveTheSameWayEveryTime) {
    // Now two entries match without regard to case. An exact spelling wins; "Hry.Dat" equals
    // neither and must give HRY.DAT, the first of the two in byte order.
    drive.write("MORAK/hry.dat", "");
    FileSystem fs = fileSystem();
    EXPECT_EQ(resolve(fs, "C:\\MORAK\\hry.dat"), "=MORAK/hry.dat");
    EXPECT_EQ(resolve(fs, "C:\\MORAK\\HRY.DAT"), "=MORAK/HRY.DAT");
    EXPECT_EQ(resolve(fs, "C:\\MORAK\\Hry.Dat"), "=MORAK/HRY.DAT");
}

TEST_F(Paths, ANameInAnotherCaseFollowsChangesToItsDirectory) {
    // One FileSystem serves all the lookups, so a stale answer remembered from an earlier one
    // would show. After the remove nothing matches and the typed spelling comes back, until the
    // write adds a match again.
    const FileSystem fs = fileSystem();
    const std::string dosPath = "C:\\MORAK\\hry.dat";
    EXPECT_EQ(resolve(fs, dosPath), "=MORAK/HRY.DAT");
    std::filesystem::rename(drive / "MORAK/HRY.DAT", drive / "MORAK/Hry.Dat");
    EXPECT_EQ(resolve(fs, dosPath), "=MORAK/Hry.Dat");
    std::filesystem::remove(drive / "MORAK/Hry.Dat");
    EXPECT_EQ(resolve(fs, dosPath), "=MORAK/hry.dat");
    drive.write("MORAK/HRY.dat", "");
    EXPECT_EQ(resolve(fs, dosPath), "=MORAK/HRY.dat");
}

struct CurrentCase {
    const char* cwdBelowRoot;
    const char* directory;
};

TEST_F(Paths, CurrentDirectoryIsTheWorkingDirectorySeenThroughTheMap) {
    const CurrentCase cases[] = {
        {"", "C:\\"},
        {"MORAK", "C:\\MORAK"},
        {"MORAK/Sub Dir", "C:\\MORAK\\Sub Dir"},
    };
    for (const CurrentCase& c : cases) {
        // For the empty case the path handed over is the root with a trailing separator, which
        // must not show in the DOS directory.
        FileSystem fs = fileSystem(c.cwdBelowRoot);
        EXPECT_EQ(fs.currentDrive(), 'C');
        EXPECT_EQ(fs.currentDirectory(), c.directory) << c.cwdBelowRoot;
    }
}

TEST_F(Paths, TheLongestDriveRootHoldsTheWorkingDirectory) {
    DriveMap map = drives();
    // The roots are nested: "/" holds C:, which holds D:. "MORAK/Sub Dir" lies under all three and
    // goes to D:, Docs lies under C: and Z:, and "/" itself only under Z:.
    map.set('Z', "/");
    map.set('D', drive / "MORAK");
    EXPECT_EQ(FileSystem(map, drive / "MORAK/Sub Dir").currentDirectory(), "D:\\Sub Dir");
    EXPECT_EQ(FileSystem(map, drive / "Docs").currentDirectory(), "C:\\Docs");
    EXPECT_EQ(FileSystem(map, "/").currentDirectory(), "Z:\\");
}

TEST_F(Paths, AWorkingDirectoryOutsideEveryDriveLeavesTheRootOfC) {
    FileSystem fs(drives(), "/");
    EXPECT_EQ(fs.currentDirectory(), "C:\\");
    EXPECT_EQ(resolve(fs, "file.txt"), "=FILE.TXT") << "relative names go to C:\\";
}

TEST_F(Paths, ADriveMappedThroughALinkHoldsTheRealWorkingDirectory) {
    std::filesystem::create_directory_symlink(drive.root(), drive / "link");
    DriveMap map;
    map.set('C', drive / "link");
    // As text the mapped root, ending in "link", is no prefix of the canonical working directory,
    // so the two match only once the link is resolved.
    FileSystem fs(map, std::filesystem::canonical(drive / "MORAK"));
    EXPECT_EQ(fs.currentDirectory(), "C:\\MORAK");
}

TEST_F(Paths, HostPathsInDosSpelling) {
    DriveMap map = drives();
    // Z: at "/" gives /usr/bin a drive; onlyC below has none for it and must throw. The relative
    // "HRY.DAT" is taken from the working directory MORAK.
    map.set('Z', "/");
    FileSystem fs(map, drive / "MORAK");
    EXPECT_EQ(fs.toDos(drive / "MORAK/HRY.DAT"), "C:\\MORAK\\HRY.DAT");
    EXPECT_EQ(fs.toDos("HRY.DAT"), "C:\\MORAK\\HRY.DAT");
    EXPECT_EQ(fs.toDos(drive.root()), "C:\\");
    EXPECT_EQ(fs.toDos(drive / "Docs/"), "C:\\Docs");
    EXPECT_EQ(fs.toDos(drive / "příliš"), ui::cp852::text("C:\\příliš"));
    EXPECT_EQ(fs.toDos("/usr/bin"), "Z:\\usr\\bin");
    FileSystem onlyC(drives(), drive.root());
    try {
        (void)onlyC.toDos("/usr/bin");
        ADD_FAILURE() << "no drive holds /usr/bin";
    } catch (const DosError& e) {
        EXPECT_STREQ(e.what(), "Path not found");
    }
}

TEST_F(Paths, DosSpellingLeadsBackToTheSameEntry) {
    drive.write("日本.txt", "");  // 852 cannot hold it: the host bytes stand for it
    FileSystem fs = fileSystem();
    for (const char* name :
         {"MORAK/Sub Dir/x.txt", "příliš/žluťoučký.txt", "Docs/readme.TXT", "日本.txt"}) {
        EXPECT_EQ(fs.toHost(fs.toDos(drive / name)), drive / name) << name;
    }
}

}  // namespace
}  // namespace dos
