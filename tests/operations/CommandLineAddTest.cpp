/*
 * Checks that two routes into the catalogue agree byte for byte. The test first files TETRIS.C
 * through the windows and keeps the resulting record, counter and archive bytes, then puts the
 * seeded files back and runs the program itself with the same header. Both routes start from the
 * same state, so any difference comes from the route.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codepage/CodePage852.h"
#include "tests/operations/OperationTest.h"
#include "tests/support/ProgramRun.h"

namespace catalog::testing {
namespace {

using ui::Key;

// The windows' Add new and `morak add` filing the same file under the same header into the same
// catalogue leave the same bytes: records, counter and archive.
TEST_F(OperationTest, TheCommandLineFilesAFileAsTheWindowsDo) {
    writeOnDrive("SRC\\TETRIS.C", "/* falling blocks */\r\nint main(void) { return 0; }\r\n");
    const std::string seededRecords = readFile("HRY.DAT");

    openGroup("GAMES");
    const std::string author = ui::cp852::text("Jan Dvořák");
    const std::string origin = ui::cp852::text("Moscow, Výzkum");
    typeHeader({"Tetris", author, "", "1984", "C", origin});
    answer("Write the header and add the file to MORAK?", "MORAK", Key::character('y'));
    // The original must stay on the drive, since the second route files it again.
    answer("Delete original file TETRIS.C ?", "MORAK", Key::character('n'));
    addFile("C:\\SRC\\TETRIS.C", "TETRIS.C");
    ASSERT_EQ(boxes.size(), 2u) << boxes[0];
    const std::string records = readFile("HRY.DAT");
    const std::string counter = readFile("HRY.IDX");
    const std::string archive = readFile("HRY.ZIP");
    ASSERT_EQ(counter, " 3 \r\n");

    // Without this reset the command line would add a second TETRIS.C after the first, and the
    // counter would not go from 2 to 3 again.
    writeFile("HRY.DAT", seededRecords);
    writeFile("HRY.IDX", " 2 \r\n");
    writeFile("HRY.ZIP", seededArchive);
    // The path is relative to cwd and names the file the windows knew as C:\SRC\TETRIS.C. Author
    // and origin go in as plain source text here, while the windows were given code page 852
    // bytes, so equal records also prove the conversion.
    const std::vector<std::string> add = {
        "add",      "GAMES",      "../SRC/TETRIS.C", "--description", "Tetris",
        "--author", "Jan Dvořák", "--date",          "1984",          "--language",
        "C",        "--origin",   "Moscow, Výzkum"};
    EXPECT_EQ(
        support::RunProgram(MORAK_PATH, add,
                            support::EnvironmentWithout({"MORAK_DRIVE_C=" + root.string()}), cwd),
        0);
    EXPECT_EQ(readFile("HRY.DAT"), records);
    EXPECT_EQ(readFile("HRY.IDX"), counter);
    EXPECT_EQ(readFile("HRY.ZIP"), archive);
    EXPECT_TRUE(std::filesystem::exists(onDrive("SRC\\TETRIS.C")));
}

}  // namespace
}  // namespace catalog::testing
