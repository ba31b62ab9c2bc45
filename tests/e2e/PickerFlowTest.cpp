#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/MorakFlow.h"
#include "tests/e2e/Run.h"

namespace e2e {
namespace {

std::string readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeHostFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string field(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

class PickerFlow : public MorakFlow {
protected:
    static ::testing::AssertionResult gone(TmuxSession& tmux, const std::string& text) {
        return tmux.waitUntil([&] { return tmux.dump().find(text) == std::string::npos; },
                              text + " gone");
    }
    static void quit(TmuxSession& tmux) {
        tmux.keys({"Escape"});
        ASSERT_TRUE(tmux.waitForText("Quit"));
        tmux.keys({"Escape"});
        ASSERT_TRUE(tmux.waitForEnd());
    }
};

// A file from another directory: chosen in the picker, its header typed, listed and filed,
// viewed beneath its header; its header edited; removed again.
TEST_F(PickerFlow, AddAFileFromAnotherDirectoryEditItsHeaderAndRemoveIt) {
    const std::string text = "/* falling blocks */\r\nint main(void) { return 0; }\r\n";
    writeHostFile(driveC() / "SRC" / "TETRIS.C", text);
    TmuxSession& tmux = openGames();
    tmux.keys({"Tab", "Enter"});  // Add new
    ASSERT_TRUE(tmux.waitForText("File to be added to MORAK:"));
    EXPECT_TRUE(tmux.waitForText("ALGOR.DAT"));  // the working directory's files
    tmux.keys({"Up", "Enter"});                  // C:\ .
    ASSERT_TRUE(tmux.waitForText(" SRC"));
    EXPECT_EQ(tmux.dump().find("PKZIP.EXE"), std::string::npos);  // the links are never offered
    tmux.keys({"Down", "Down", "Enter"});                         // SRC, after MORAK
    ASSERT_TRUE(tmux.waitForText("TETRIS.C"));
    EXPECT_TRUE(tmux.waitForText(" SRC\\"));
    tmux.keys({"Tab", "Tab"});
    tmux.type("t");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Filename   .............. TETRIS.C"));
    for (const char* typed : {"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"}) {
        tmux.type(typed);
        tmux.keys({"Enter"});
    }
    ASSERT_TRUE(tmux.waitForText("Write the header and add the file to MORAK?"));
    tmux.type("y");
    ASSERT_TRUE(tmux.waitForText("Delete original file TETRIS.C ?"));
    tmux.type("n");
    ASSERT_TRUE(tmux.waitForText("Tetris"));
    EXPECT_TRUE(tmux.waitForText("Filename"));
    EXPECT_EQ(tmux.row(4).substr(0, 6), "Tetris");
    EXPECT_EQ(tmux.row(4).substr(64), "TETRIS.C");
    const std::string record = field("Tetris", 30) + field("A. Pajitnov", 25) +
                               field("TETRIS.C", 12) + field("1984", 10) + field("C", 10) +
                               field("Moscow", 20);
    EXPECT_EQ(readHostFile(games("DAT")).substr(214), record);
    EXPECT_EQ(readHostFile(games("IDX")), " 3 \r\n");
    EXPECT_EQ(membersOfGames(), "HANOI.PAS\nGUESS.C\nTETRIS.C\n");
    EXPECT_EQ(readHostFile(driveC() / "SRC" / "TETRIS.C"), text);

    tmux.keys({"Down", "Down", "Enter"});  // view it beneath its header
    ASSERT_TRUE(tmux.waitForText("falling blocks"));
    EXPECT_TRUE(tmux.waitForText("Top line: 1"));
    EXPECT_TRUE(tmux.waitForText("A. Pajitnov"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(gone(tmux, "falling blocks"));
    ASSERT_TRUE(tmux.waitForText("Filename"));

    tmux.keys({"Down", "Down", "Tab", "Tab", "Tab", "Enter"});  // Edit Header of TETRIS.C
    ASSERT_TRUE(tmux.waitForText("Description    .......... Tetris"));
    tmux.keys({"C-F3"});
    tmux.type("Falling blocks");
    tmux.keys({"C-F10"});
    // The files window's line, not the field that shows the text as soon as it is typed.
    ASSERT_TRUE(tmux.waitForText(field("Falling blocks", 35) + "A. Pajitnov"));
    EXPECT_EQ(readHostFile(games("DAT")).substr(214),
              field("Falling blocks", 30) + record.substr(30));

    tmux.keys({"Down", "Down", "Tab", "Tab", "Enter"});  // Remove
    ASSERT_TRUE(tmux.waitForText("Remove file TETRIS.C?"));
    tmux.type("y");
    ASSERT_TRUE(gone(tmux, "TETRIS.C"));
    ASSERT_TRUE(tmux.waitForText("Filename"));  // the files window back, read anew
    EXPECT_EQ(membersOfGames(), "HANOI.PAS\nGUESS.C\n");
    EXPECT_EQ(readHostFile(games("IDX")), " 3 \r\n");
    quit(tmux);
}

// Extract into the root past a directory only highlighted there, into a subdirectory that
// holds a file of that name (No leaves it, Yes replaces it); each time the picker comes back at
// the directory used last.
TEST_F(PickerFlow, ExtractIntoTheRootAndIntoASubdirectory) {
    const std::string guess =
        readHostFile(std::filesystem::path(MORAK_INSTALL_DIR) / "samples" / "GUESS.C");
    ASSERT_FALSE(guess.empty());
    writeHostFile(driveC() / "OUT" / "GUESS.C", "old");
    TmuxSession& tmux = openGames();
    tmux.keys({"Down", "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});  // GUESS.C, Extract
    ASSERT_TRUE(tmux.waitForText("Destination (directory):"));
    tmux.keys({"Up", "Enter"});  // C:\ .
    ASSERT_TRUE(tmux.waitForText(" OUT"));
    EXPECT_EQ(tmux.dump().find("PKZIP.EXE"), std::string::npos);
    tmux.keys({"Down", "Down", "Tab", "Tab", "Enter"});  // OUT highlighted, not opened; OK
    ASSERT_TRUE(gone(tmux, "Destination"));
    ASSERT_TRUE(tmux.waitForText("Filename"));
    EXPECT_EQ(readHostFile(driveC() / "GUESS.C"), guess);
    EXPECT_EQ(readHostFile(driveC() / "OUT" / "GUESS.C"), "old");

    tmux.keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});  // Extract again: still at C:\ .
    ASSERT_TRUE(tmux.waitForText("Destination (directory):"));
    EXPECT_TRUE(tmux.waitForText("GUESS.C"));  // the file list shows the new file
    tmux.keys({"BTab", "BTab", "Enter"});      // Dir1, still on OUT: open it
    ASSERT_TRUE(tmux.waitForText(" OUT\\"));
    tmux.keys({"Tab", "Tab", "Enter"});
    ASSERT_TRUE(tmux.waitForText("File C:\\OUT\\GUESS.C already exists. Overwrite?"));
    tmux.type("n");
    ASSERT_TRUE(gone(tmux, "Overwrite?"));
    ASSERT_TRUE(tmux.waitForText("Filename"));
    EXPECT_EQ(readHostFile(driveC() / "OUT" / "GUESS.C"), "old");

    tmux.keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});  // at C:\OUT, the focus on OK
    ASSERT_TRUE(tmux.waitForText(" OUT\\"));
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("File C:\\OUT\\GUESS.C already exists. Overwrite?"));
    tmux.type("y");
    ASSERT_TRUE(gone(tmux, "Overwrite?"));
    ASSERT_TRUE(tmux.waitForText("Filename"));
    EXPECT_EQ(readHostFile(driveC() / "OUT" / "GUESS.C"), guess);
    EXPECT_EQ(tmux.row(3).substr(64), "GUESS.C");  // still the selected entry's line
    quit(tmux);
}

// A script filed with its executable bit and an old time: extracted, it has both again, and
// it views as any file.
TEST_F(PickerFlow, AnExtractedScriptHasItsTimeAndExecutableBitAgain) {
    const std::filesystem::path script = home() / "GUESS.C";
    writeHostFile(script, "#!/bin/sh\necho guess\n");
    std::filesystem::permissions(script, std::filesystem::perms(0755));
    std::tm filed{};
    filed.tm_year = 97;
    filed.tm_mon = 3;
    filed.tm_mday = 2;
    filed.tm_hour = 13;
    filed.tm_min = 30;
    filed.tm_isdst = -1;
    const std::time_t old = std::mktime(&filed);
    const timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, script.c_str(), times, 0), 0);
    const RunResult replaced = runProgram(
        {std::string(MORAK_HELPERS_DIR) + "/pkzip", "-a", games("ZIP").string(), script.string()},
        {});
    ASSERT_EQ(replaced.status, 0) << replaced.output;

    writeHostFile(driveC() / "NOTES.TXT", "shown once C:\\ is open\n");

    TmuxSession& tmux = openGames();
    tmux.keys({"Down", "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});  // GUESS.C, Extract
    ASSERT_TRUE(tmux.waitForText("Destination (directory):"));
    tmux.keys({"Up", "Enter"});  // C:\ .
    ASSERT_TRUE(tmux.waitForText("NOTES.TXT"));
    tmux.keys({"Tab", "Tab", "Enter"});  // OK
    ASSERT_TRUE(gone(tmux, "Destination"));
    ASSERT_TRUE(tmux.waitForText("Filename"));
    struct stat st {};
    ASSERT_EQ(::stat((driveC() / "GUESS.C").c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0755 & ~mask);
    EXPECT_EQ(st.st_mtime, old);

    tmux.keys({"Enter"});  // view it
    ASSERT_TRUE(tmux.waitForText("echo guess"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(gone(tmux, "echo guess"));
    ASSERT_TRUE(tmux.waitForText("Filename"));
    quit(tmux);
}

// A drive that cannot be read, and Esc from both pickers.
TEST_F(PickerFlow, ADriveNotReadyIsSetBackAndEscGoesBack) {
    setEnvironment("MORAK_DRIVE_D", (home() / "no-such-drive").string());
    TmuxSession& tmux = openGames();
    tmux.keys({"Tab", "Enter"});
    ASSERT_TRUE(tmux.waitForText("File to be added to MORAK:"));
    tmux.keys({"Tab", "M-Down"});
    ASSERT_TRUE(tmux.waitForText("D: [no-such-drive]"));
    tmux.keys({"Down", "Enter"});
    ASSERT_TRUE(tmux.waitForText("Disk not ready"));
    EXPECT_TRUE(tmux.waitForText("ERROR"));
    tmux.keys({"Enter"});
    ASSERT_TRUE(gone(tmux, "Disk not ready"));
    EXPECT_TRUE(tmux.waitForText("C: [drive_c]"));
    tmux.keys({"Escape"});  // in Drive1: nothing
    ASSERT_TRUE(tmux.waitForInputRead());
    EXPECT_NE(tmux.dump().find("File to be added"), std::string::npos);
    tmux.keys({"BTab", "Escape"});  // in Dir1: back to the files window
    ASSERT_TRUE(gone(tmux, "File to be added"));
    ASSERT_TRUE(tmux.waitForText("Filename"));
    tmux.keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});
    ASSERT_TRUE(tmux.waitForText("Destination (directory):"));
    tmux.keys({"Escape"});
    ASSERT_TRUE(gone(tmux, "Destination"));
    ASSERT_TRUE(tmux.waitForText("Filename"));
    quit(tmux);
}

}  // namespace
}  // namespace e2e
