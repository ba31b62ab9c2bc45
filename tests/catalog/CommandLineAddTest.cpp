/*
 * Runs the add operation twice from the same starting files, once through the windows with
 * scripted answers and once by starting the real executable in a child process, and compares the
 * resulting bytes. The records, counter and archive left by the window run are kept in memory as
 * the expected result. The three files are then put back to their seeded state, so the second run
 * starts where the first did.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/catalog/OperationTest.h"
#include "ui/codepage/CodePage852.h"

extern char** environ;

namespace catalog::testing {
namespace {

using ui::Key;

// The real program, `morak ARGS...`, on the fixture's drive C with the catalogue as its working
// directory, as a shell user runs it there: its exit status.
int RunMorak(const std::filesystem::path& driveC, const std::filesystem::path& cwd,
             std::vector<std::string> args) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Drops inherited MORAK_ variables, so the surrounding shell's settings cannot change the
        // result; the one set below is the only one the child gets.
        if (std::strncmp(*entry, "MORAK_", 6) != 0) {
            env.emplace_back(*entry);
        }
    }
    env.push_back("MORAK_DRIVE_C=" + driveC.string());
    args.insert(args.begin(), MORAK_PATH);
    // These pointers point into the strings of args and env, so neither vector may change from
    // here until execve; each array ends in a null pointer, as execve requires.
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    // The child leaves by _exit, so it never returns into the test runner: 126 means its setup
    // failed, 127 that the program could not be started.
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull < 0 || ::dup2(devNull, 0) < 0 || ::chdir(cwd.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives 128 plus the signal number, so signal 11 becomes 139 and is
    // not taken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The windows' Add new and `morak add` filing the same file under the same header into the same
// catalogue leave the same bytes: records, counter and archive.
TEST_F(OperationTest, TheCommandLineFilesAFileAsTheWindowsDo) {
    writeOnDrive("SRC\\TETRIS.C", "/* falling blocks */\r\nint main(void) { return 0; }\r\n");
    const std::string seededRecords = readFile("HRY.DAT");

    openGroup("GAMES");
    // The windows are given code page 852, while the command line below gets the plain literals,
    // so equal records also depend on the program converting its arguments.
    const std::string author = ui::cp852::text("Jan Dvořák");
    const std::string origin = ui::cp852::text("Moscow, Výzkum");
    typeHeader({"Tetris", author, "", "1984", "C", origin});
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    // Answering no keeps TETRIS.C on the drive, where the second run needs it.
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile("C:\\SRC\\TETRIS.C", "TETRIS.C");
    ASSERT_EQ(boxes.size(), 2u) << boxes[0];
    const std::string records = readFile("HRY.DAT");
    const std::string counter = readFile("HRY.IDX");
    const std::string archive = readFile("HRY.ZIP");
    ASSERT_EQ(counter, " 3 \r\n");

    writeFile("HRY.DAT", seededRecords);
    writeFile("HRY.IDX", " 2 \r\n");
    writeFile("HRY.ZIP", seededArchive);
    EXPECT_EQ(
        RunMorak(root, cwd,
                 {"add", "GAMES", "../SRC/TETRIS.C", "--description", "Tetris", "--author",
                  "Jan Dvořák", "--date", "1984", "--language", "C", "--origin", "Moscow, Výzkum"}),
        0);
    EXPECT_EQ(readFile("HRY.DAT"), records);
    EXPECT_EQ(readFile("HRY.IDX"), counter);
    EXPECT_EQ(readFile("HRY.ZIP"), archive);
    EXPECT_TRUE(std::filesystem::exists(onDrive("SRC\\TETRIS.C")));
}

}  // namespace
}  // namespace catalog::testing
