/*
 * Runs the DOS file system against a real temporary host directory mapped as drive C. A test lays
 * out files on the host side through `drive`, calls `FileSystem` with DOS paths, often spelled in
 * another case, and then looks at the host side again to see what really changed. Failures are
 * compared as text: `outcome` runs the call and its result is matched with the standard DOS
 * message. The fixtures are aliases of one class, so the groups differ only in name. An argument
 * to `fileSystem` sets the current directory that relative names start from.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDrive.h"
#include "dos/DosError.h"
#include "dos/FileSystem.h"

namespace dos {
namespace {

using test::DriveC;
using test::outcome;

// Reads the host directory directly instead of through `FileSystem::list`, so a leftover temporary
// shows up even under a hidden name. The iterator gives entries in no fixed order, hence the sort:
// callers compare the result with a whole vector.
[[nodiscard]] std::vector<std::string> hostNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Joins attributes into the one byte a `DirEntry` holds; an empty list gives 0, a plain entry with
// nothing set.
[[nodiscard]] std::uint8_t bits(std::initializer_list<Attribute> attributes) {
    std::uint8_t out = 0;
    for (Attribute a : attributes) {
        out |= static_cast<std::uint8_t>(a);
    }
    return out;
}

using Listing = DriveC;

TEST_F(Listing, EntriesCarryTheirAttributes) {
    drive.write("MORAK/HRY.DAT", "x");
    drive.write("MORAK/.profile", "x");
    drive.makeDir("MORAK/Sub");
    drive.makeDir("MORAK/.cache");
    drive.write("MORAK/ro.txt", "x");
    std::filesystem::permissions(drive / "MORAK/ro.txt", std::filesystem::perms::owner_read);
    // A FIFO is neither a file nor a directory, and is expected to be listed with only the system
    // attribute.
    ASSERT_EQ(::mkfifo((drive / "MORAK/pipe").c_str(), 0600), 0);
    // The link must show the attributes of the directory it points to, so a listing looks through
    // links although opening a file does not.
    std::filesystem::create_directory_symlink(drive / "MORAK/Sub", drive / "MORAK/link");

    // Root may write the file despite its mode of 0400, so no read-only bit is expected then: the
    // attribute tells what this user can do, not what the mode bits say.
    const std::uint8_t readOnly = test::runningAsRoot() ? 0 : bits({Attribute::readOnly});
    // The order is part of the expectation. Names sort by byte value: the dot comes before
    // capitals and capitals before small letters, so "Sub" stands ahead of "link".
    const std::vector<DirEntry> expected = {
        {".cache", bits({Attribute::directory, Attribute::hidden})},
        {".profile", bits({Attribute::archive, Attribute::hidden})},
        {"HRY.DAT", bits({Attribute::archive})},
        {"Sub", bits({Attribute::directory})},
        {"link", bits({Attribute::directory})},
        {"pipe", bits({Attribute::system})},
        {"ro.txt", static_cast<std::uint8_t>(bits({Attribute::archive}) | readOnly)},
    };
    std::vector<DirEntry> listed = fileSystem().list("c:\\morak");
    // This has to be an ASSERT: with a shorter listing the loop below would index past its end.
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[i].name, expected[i].name);
        EXPECT_EQ(listed[i].attributes, expected[i].attributes) << expected[i].name;
    }
}

TEST_F(Listing, BadDirectoriesGiveTheirStandardText) {
    drive.write("FILE.TXT", "x");
    FileSystem fs = fileSystem();
    // A missing last part, a missing parent and a file where a directory is needed all give the
    // same text; only a bad drive and an empty name differ.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\NOWHERE", "Path not found"},
        {"C:\\NOWHERE\\DEEPER", "Path not found"},
        {"C:\\FILE.TXT", "Path not found"},
        {"Q:\\", "Disk not ready"},
        {"", "Bad file name"},
    };
    for (const auto& [dir, text] : cases) {
        // The init-capture `dir = dir` makes an ordinary variable, because C++17 does not let a
        // lambda capture a structured binding by name.
        EXPECT_EQ(outcome([&, dir = dir] { (void)fs.list(dir); }), text) << dir;
    }
    // FILE.TXT is the single entry, so the failed calls above created nothing.
    EXPECT_TRUE(fs.list("C:\\").size() == 1);
}

TEST_F(Listing, ExistenceOfFilesAndDirectories) {
    drive.write("MORAK/HRY.DAT", "x");
    FileSystem fs = fileSystem();
    struct Case {
        const char* dosPath;
        bool file;
        bool directory;
    };
    // The empty name simply answers no to both questions here, while `list` raises an error for
    // it.
    const Case cases[] = {
        {"C:\\MORAK\\HRY.DAT", true, false},
        {"c:\\morak\\hry.dat", true, false},
        {"C:\\MORAK", false, true},
        {"C:\\", false, true},
        {"C:\\MORAK\\NEW.DAT", false, false},
        {"C:\\NOWHERE\\X", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs.fileExists(c.dosPath), c.file) << c.dosPath;
        EXPECT_EQ(fs.directoryExists(c.dosPath), c.directory) << c.dosPath;
    }
    // A drive that is not ready fails the file test instead of answering no.
    EXPECT_EQ(outcome([&] { (void)fs.fileExists("Q:\\X"); }), "Disk not ready");
    // Unlike the file test, the directory test answers no for a drive that is not ready and raises
    // nothing.
    EXPECT_FALSE(fs.directoryExists("Q:\\X"));
}

// Whether this user may make and remove files in a directory: a catalogue others keep is read
// only for the rest.
TEST_F(Listing, WhetherADirectoryMayBeChanged) {
    drive.makeDir("MORAK");
    drive.makeDir("SHELF");
    drive.write("MORAK/HRY.DAT", "x");
    // Mode 0555 takes the write bit from everyone, the owner included, which is what makes the
    // answer for SHELF depend on being root.
    std::filesystem::permissions(drive / "SHELF", std::filesystem::perms(0555));
    const FileSystem fs = fileSystem("MORAK");
    EXPECT_TRUE(fs.mayChange("."));
    EXPECT_TRUE(fs.mayChange("C:\\"));
    // The file itself is writable, but the question is about directories, so a file's name gives
    // no.
    EXPECT_FALSE(fs.mayChange("HRY.DAT"));
    EXPECT_FALSE(fs.mayChange("C:\\NOWHERE"));
    EXPECT_FALSE(fs.mayChange("Q:\\"));
    EXPECT_EQ(fs.mayChange("C:\\SHELF"), test::runningAsRoot()) << "root writes everywhere";
    std::filesystem::permissions(drive / "SHELF", std::filesystem::perms(0755));
}

using Renaming = DriveC;

TEST_F(Renaming, MovesTheFileUnderTheNewName) {
    drive.write("MORAK/HRY.DAT", "record");
    FileSystem fs = fileSystem("MORAK");
    // The source is found whatever its case, while the new name is stored exactly as given.
    fs.rename("hry.dat", "12345678.910");
    EXPECT_EQ(hostNames(drive / "MORAK"), (std::vector<std::string>{"12345678.910"}));
    fs.rename("12345678.910", "HRY.DAT");
    EXPECT_EQ(drive.read("MORAK/HRY.DAT"), "record");
}

TEST_F(Renaming, NeverReplacesAndReportsWhatIsWrong) {
    drive.write("MORAK/A.TXT", "a");
    drive.write("MORAK/b.txt", "b");
    FileSystem fs = fileSystem("MORAK");
    // The search for an existing target ignores case, so B.TXT collides with b.txt. The name a.txt
    // collides with the source itself, which means a rename that changes only the case is refused
    // too.
    const std::pair<const char*, const char*> cases[] = {
        {"B.TXT", "File already exists"}, {"b.txt", "File already exists"},
        {"a.txt", "File already exists"}, {"NOWHERE\\X.TXT", "Path not found"},
        {"Q:\\X.TXT", "Disk not ready"},
    };
    for (const auto& [to, text] : cases) {
        EXPECT_EQ(outcome([&, to = to] { fs.rename("A.TXT", to); }), text) << to;
    }
    // C.TXT is free, so this error can only come from the missing source.
    EXPECT_EQ(outcome([&] { fs.rename("MISSING.TXT", "C.TXT"); }), "File not found");
    EXPECT_EQ(drive.read("MORAK/A.TXT"), "a");
    EXPECT_EQ(drive.read("MORAK/b.txt"), "b");
}

using Removing = DriveC;

TEST_F(Removing, DeletesTheFileWhateverItsCase) {
    drive.write("MORAK/list.lst", "x");
    fileSystem("MORAK").remove("LIST.LST");
    EXPECT_FALSE(drive.exists("MORAK/list.lst"));
}

TEST_F(Removing, BadTargetsGiveTheirStandardText) {
    drive.makeDir("MORAK/Sub");
    FileSystem fs = fileSystem("MORAK");
    // SUB matches the directory Sub, and removing works on files only, so it fails and the
    // directory must still be there afterwards.
    const std::pair<const char*, const char*> cases[] = {
        {"MISSING.TXT", "File not found"},
        {"NOWHERE\\X.TXT", "Path not found"},
        {"SUB", "Path/File access error"},
        {"Q:\\X", "Disk not ready"},
    };
    for (const auto& [path, text] : cases) {
        EXPECT_EQ(outcome([&, path = path] { fs.remove(path); }), text) << path;
    }
    EXPECT_TRUE(drive.exists("MORAK/Sub"));
}

using Replacing = DriveC;

TEST_F(Replacing, WritesTheSameBytesAndLeavesNothingElse) {
    // The count of 10 is needed because of the zero byte: built from the bare literal, the string
    // would stop after the first 4 bytes. The data also checks that line ends and the byte 0xff
    // pass through unchanged.
    const std::string bytes("12\r\n\0\xff end", 10);
    FileSystem fs = fileSystem("MORAK");
    drive.makeDir("MORAK");
    fs.atomicReplace("HRY.IDX", bytes);
    EXPECT_EQ(drive.read("MORAK/HRY.IDX"), bytes);
    // The lower-case name must replace the existing HRY.IDX and keep its spelling; otherwise the
    // host would end up with two files, which the name check at the end would show.
    fs.atomicReplace("hry.idx", " 7 \r\n");
    EXPECT_EQ(drive.read("MORAK/HRY.IDX"), " 7 \r\n");
    // Empty content leaves an empty file; it does not remove the file.
    fs.atomicReplace("hry.idx", "");
    EXPECT_EQ(drive.read("MORAK/HRY.IDX"), "");
    EXPECT_EQ(hostNames(drive / "MORAK"), (std::vector<std::string>{"HRY.IDX"}));
}

// The file keeps its permissions; a link at the name is refused, and what it points to stays
// as it was.
TEST_F(Replacing, KeepsPermissionsAndNeverFollowsALink) {
    drive.write("color.ini", "old");
    // Mode 0640 is set explicitly so that the check below does not depend on the umask that shaped
    // the file when it was made.
    std::filesystem::permissions(drive / "color.ini", std::filesystem::perms(0640));
    fileSystem().atomicReplace("COLOR.INI", "new");
    EXPECT_EQ(drive.read("color.ini"), "new");
    EXPECT_EQ(std::filesystem::status(drive / "color.ini").permissions(),
              std::filesystem::perms(0640));
    drive.write("real.ini", "old");
    std::filesystem::remove(drive / "color.ini");
    // The relative target is resolved from the directory holding the link, so it means the
    // real.ini beside it.
    std::filesystem::create_symlink("real.ini", drive / "color.ini");
    EXPECT_EQ(outcome([&] { fileSystem().atomicReplace("COLOR.INI", "new"); }),
              "Path/File access error");
    EXPECT_TRUE(std::filesystem::is_symlink(drive / "color.ini"));
    EXPECT_EQ(drive.read("real.ini"), "old");
    EXPECT_EQ(hostNames(drive.root()), (std::vector<std::string>{"color.ini", "real.ini"}));
}

TEST_F(Replacing, AFailureLeavesTheOldFileAndNoTemporary) {
    drive.write("MORAK/Sub/keep.txt", "kept");
    FileSystem fs = fileSystem("MORAK");
    // SUB names a directory that is not empty. The replacement must fail without touching its
    // contents and without leaving a temporary next to it.
    EXPECT_EQ(outcome([&] { fs.atomicReplace("SUB", "x"); }), "Path/File access error");
    EXPECT_EQ(hostNames(drive / "MORAK"), (std::vector<std::string>{"Sub"}));
    EXPECT_EQ(drive.read("MORAK/Sub/keep.txt"), "kept");
    EXPECT_EQ(outcome([&] { fs.atomicReplace("NOWHERE\\X", "x"); }), "Path not found");
}

// A file-size limit makes the write fail part-way, as a full disk would.
class FileSizeLimit {
public:
    // Lowers only the soft limit. The hard one stays as it was, so the destructor can raise the
    // soft limit again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
        // code under test can report.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    // A copy would restore the limit a second time, at the end of its own life, so copying is
    // ruled out.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST_F(Replacing, AWriteThatCannotFinishLeavesTheOldFile) {
    drive.write("MORAK/HRY.IDX", " 3 \r\n");
    FileSystem fs = fileSystem("MORAK");
    {
        // With 16 bytes allowed, the 100-byte replacement cannot be written whole. The limit holds
        // for the entire process, so the block ends it before the checks that follow.
        FileSizeLimit limit(16);
        EXPECT_EQ(outcome([&] { fs.atomicReplace("HRY.IDX", std::string(100, 'x')); }),
                  "Disk full");
    }
    EXPECT_EQ(drive.read("MORAK/HRY.IDX"), " 3 \r\n");
    EXPECT_EQ(hostNames(drive / "MORAK"), (std::vector<std::string>{"HRY.IDX"}));
}

using Reading = DriveC;

TEST_F(Reading, ReadAllGivesTheBytesOrTheFailure) {
    // The 6 bytes include a line end and a zero byte, so the test shows that `readAll` neither
    // converts line ends nor stops at the zero.
    drive.write("MORAK/HELP.TXT", std::string("a\r\nb\0c", 6));
    drive.makeDir("MORAK/Sub");
    FileSystem fs = fileSystem("MORAK");
    EXPECT_EQ(fs.readAll("help.txt"), std::string("a\r\nb\0c", 6));
    EXPECT_EQ(outcome([&] { (void)fs.readAll("MISSING.TXT"); }), "File not found");
    EXPECT_EQ(outcome([&] { (void)fs.readAll("SUB"); }), "Path/File access error");
    EXPECT_EQ(outcome([&] { (void)fs.readAll("NOWHERE\\X"); }), "Path not found");
}

}  // namespace
}  // namespace dos
