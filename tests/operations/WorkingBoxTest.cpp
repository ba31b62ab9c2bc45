/*
 * Checks the boxes shown while the program works, by drawing them on a headless screen and reading
 * back characters and colours. They share one frame, rows 2 to 5 and 32 columns from offset 8, and
 * the progress figure is written into its bottom border. The last test hands a LockWaitBox to the
 * file system and lets a FileLock run into a lock that is already held, with keys and time
 * scripted beforehand because the constructor blocks.
 */
#include "operations/WorkingBox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "dos/DosError.h"
#include "dos/FileLock.h"
#include "ui/console/Console.h"
#include "ui/console/HeadlessBackend.h"

namespace catalog {
namespace {

std::string repeat(char ch, int n) {
    return std::string(n, ch);
}

TEST(WorkingBox, InTheColoursInForce) {
    // The expected rows are raw code page 852 bytes, as bytes() returns them; text() gives UTF-8.
    // The column counts from 1: in the adding box 8 columns, the border and 12 blanks come before
    // the word, which puts it at 22.
    struct Case {
        void (*show)(ui::Console&);
        const char* working;
        const char* doing;
        int workingColumn;
    };
    const Case cases[] = {
        {ShowAddingBox, "\xBA            Working.          \xBA",
         "\xBA     Adding file to MORAK.    \xBA", 22},
        {ShowRemovingBox, "\xBA           Working.           \xBA",
         "\xBA   Removing file from MORAK.  \xBA", 21},
    };
    for (const Case& c : cases) {
        ui::HeadlessBackend t;
        ui::Console con(t);
        con.screen().color(0, 7);
        con.screen().cls();
        // Set after the clearing, so that the box alone takes these colours and any cell drawn
        // outside it would show.
        con.screen().color(14, 1);
        c.show(con);
        EXPECT_EQ(t.bytes(2).substr(8, 32), "\xC9" + repeat('\xCD', 30) + "\xBB");
        EXPECT_EQ(t.bytes(3).substr(8, 32), c.working);
        EXPECT_EQ(t.bytes(4).substr(8, 32), c.doing);
        EXPECT_EQ(t.bytes(5).substr(8, 32), "\xC8" + repeat('\xCD', 30) + "\xBC");
        EXPECT_EQ(t.bytes(3).find("Working."), static_cast<std::size_t>(c.workingColumn - 1));
        for (int row = 2; row <= 5; ++row) {
            // Colours read back as one hexadecimal digit a cell, so 14 is 'E'.
            EXPECT_EQ(t.fg(row).substr(8, 32), repeat('E', 32));
            EXPECT_EQ(t.bg(row).substr(8, 32), repeat('1', 32));
            EXPECT_EQ(t.bytes(row).substr(0, 8), repeat(' ', 8));
            EXPECT_EQ(t.bg(row).substr(40), repeat('7', 40));
        }
        EXPECT_EQ(t.bytes(6), repeat(' ', 80));
    }
}

// The progress goes on the bottom border of the box on the screen, its rule around the figure.
TEST(WorkingBox, ProgressOnTheBottomBorder) {
    ui::HeadlessBackend t;
    ui::Console con(t);
    con.screen().color(0, 7);
    ShowAddingBox(con);
    ShowBoxProgress(con, 7);
    EXPECT_EQ(t.text(5, 8, 32), "╚═════════════ 7% ═════════════╝");
    // The rule is drawn anew around the figure: 13 + 4 + 13 cells for " 7% ", 12 + 6 + 12 for "
    // 100% ", 30 both times.
    ShowBoxProgress(con, 100);
    EXPECT_EQ(t.text(5, 8, 32), "╚════════════ 100% ════════════╝");
    EXPECT_EQ(t.text(4, 8, 32), "║     Adding file to MORAK.    ║");
}

TEST(WorkingBox, ExtractingBox) {
    ui::HeadlessBackend t;
    ui::Console con(t);
    ShowExtractingBox(con);
    EXPECT_EQ(t.text(3, 8, 32), "║           Working.           ║");
    EXPECT_EQ(t.text(4, 8, 32), "║  Extracting file from MORAK. ║");
}

// A lock another program holds: the box says so as soon as the lock is found taken, keys are
// passed over, and Esc gives the wait up ("Permission denied", nothing locked). A lock let go
// meanwhile is taken.
TEST(WorkingBox, AWaitForALockIsShownAndEscGivesItUp) {
    std::string dir = (std::filesystem::temp_directory_path() / "lockwait-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(dir) / "HRY.DAT";
    std::ofstream(file) << "records";
    // flock belongs to the open file, not to the process, so this second opening blocks the
    // FileLock below just as another program would.
    int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    dos::DriveMap drives;
    drives.set('C', dir);
    dos::FileSystem fs(drives, dir);
    ui::HeadlessBackend t;
    ui::Console con(t);
    LockWaitBox box(con);
    fs.setLockWait(&box);
    con.screen().color(14, 1);
    t.advance(300).type("y").advance(300).key(ui::Key::esc);
    std::string outcome = "locked";
    try {
        const dos::FileLock lock(fs, "HRY.DAT");
    } catch (const dos::DosError& e) {
        outcome = e.what();
    }
    EXPECT_EQ(outcome, "Permission denied");
    // The whole script was used up: the 'y' did not end the wait, Esc did.
    EXPECT_TRUE(t.scriptDone());
    EXPECT_EQ(t.text(2, 8, 32), "╔══════════════════════════════╗");
    EXPECT_EQ(t.text(3, 8, 32), "║           Working.           ║");
    EXPECT_EQ(t.text(4, 8, 32), "║  Waiting for another MORAK.  ║");
    EXPECT_EQ(t.text(5, 8, 32), "╚════════ Esc gives up ════════╝");
    // The wait box keeps to 0 on 7 although 14 on 1 was set just before.
    for (int row = 2; row <= 5; ++row) {
        EXPECT_EQ(t.fg(row).substr(8, 32), repeat('0', 32));
        EXPECT_EQ(t.bg(row).substr(8, 32), repeat('7', 32));
    }
    // Closing the descriptor releases the lock while the next FileLock is waiting; if that one
    // gave up instead, its exception would fail the test.
    t.advance(100).then([&] { ::close(std::exchange(other, -1)); }).advance(100);
    { const dos::FileLock lock(fs, "HRY.DAT"); }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace catalog
