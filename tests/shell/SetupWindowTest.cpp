/*
 * Drives the Setup window with scripted keys and clicks, then checks the screen, the bytes of the
 * two settings files and the state of both windows. Input is only queued until run() works through
 * it, so checks come after run() or inside a then() step placed between keys. Choosing an item
 * writes its file, unloads the window and gives the main window's list the focus again, and the
 * clock on the bottom row shows the new format. run() returns true once the program has ended.
 */
#include "shell/SetupWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ProgramFixture.h"

namespace shell::testing {
namespace {

using ui::Key;

class SetupWindowTest : public ProgramTest {
protected:
    // Opens the Setup window with the Setup button, as a user does.
    void openSetup() {
        start();
        // The focus starts on the list, so two Tabs pass Help and reach Setup, and Enter presses
        // it.
        term.keys({Key::tab, Key::tab, Key::enter});
        run();
        ASSERT_TRUE(morak->FrmNastaveni.visible());
    }
};

TEST_F(SetupWindowTest, ShowsOverTheDisabledMainWindow) {
    openSetup();
    EXPECT_FALSE(morak->frmSkupiny.enabled());
    EXPECT_TRUE(morak->frmSkupiny.visible());
    // Row 3, column 8, 3 rows by 63 columns: border with the caption, the menu bar, border.
    std::string top = text(3, 8, 63);
    // These bytes are the single-line frame corners of the DOS code page. The window spans columns
    // 8 to 70 (8 + 63 - 1), which is why the bottom right corner is read at column 70.
    EXPECT_EQ(top.front(), '\xDA');
    EXPECT_EQ(top.back(), '\xBF');
    EXPECT_NE(top.find(" Setup "), std::string::npos);
    EXPECT_EQ(text(5, 8, 1) + text(5, 70, 1), "\xC0\xD9");
    std::string bar = text(4, 9, 61);
    for (const char* title : {"DATE", "TIME", "COLOR", "CLOSE"}) {
        EXPECT_NE(bar.find(title), std::string::npos) << title;
    }
    EXPECT_LT(bar.find("DATE"), bar.find("TIME"));
    EXPECT_LT(bar.find("TIME"), bar.find("COLOR"));
    EXPECT_LT(bar.find("COLOR"), bar.find("CLOSE"));
    // The main window takes no keys meanwhile.
    term.key(Key::esc);
    // At an enabled main window Esc would end the program and run() would return true.
    EXPECT_FALSE(run());
}

TEST_F(SetupWindowTest, MenuItemsWriteTheSettingsFiles) {
    struct Case {
        Key title;
        char item;
        const char* file;
        // The exact content expected: the number between two spaces, then CR LF.
        const char* bytes;
    };
    const Case cases[] = {
        {Key::alt('D'), 'D', "datform.idx", " 1 \r\n"},
        {Key::alt('D'), 'M', "datform.idx", " 2 \r\n"},
        {Key::alt('D'), 'Y', "datform.idx", " 3 \r\n"},
        {Key::alt('T'), '2', "casform.idx", " 2 \r\n"},
        {Key::alt('T'), '1', "casform.idx", " 1 \r\n"},
    };
    for (const Case& c : cases) {
        // The old content is longer than the five bytes written, so a file that was not cut to its
        // new length would show.
        writeFile(c.file, "junk that was there before\r\n");
        openSetup();
        term.key(c.title).key(Key::character(static_cast<std::uint8_t>(c.item)));
        run();
        EXPECT_EQ(readFile(c.file), c.bytes) << c.file << " " << c.item;
        EXPECT_FALSE(morak->FrmNastaveni.loaded());
        EXPECT_TRUE(morak->frmSkupiny.enabled());
        EXPECT_TRUE(morak->frmSkupiny.visible());
        EXPECT_EQ(morak->frmSkupiny.activeControl(), &morak->frmSkupiny.List1);
    }
}

TEST_F(SetupWindowTest, TwelveHourTakesEffectAtTheNextTick) {
    writeFile("casform.idx", " 2 \r\n");
    openSetup();
    term.advance(60);
    run();
    EXPECT_EQ(text(24, 67, 13), "14:05:09     ");
    // F10 enters the menu bar at DATE, Right goes to TIME, Enter drops the menu, and Down moves to
    // its second item, which writes 1.
    term.key(Key::f10).keys({Key::right, Key::enter, Key::down, Key::enter});
    run();
    EXPECT_EQ(readFile("casform.idx"), " 1 \r\n");
    // The clock has moved only 120 ms in all, so the same second is shown again in the other
    // format.
    term.advance(60);
    run();
    EXPECT_EQ(text(24, 67, 13), "2:05:09 PM   ");
}

// A format chosen shows at once, however soon after the clock's last tick it is chosen.
TEST_F(SetupWindowTest, AFormatChosenShowsAtOnce) {
    writeFile("casform.idx", " 2 \r\n");
    writeFile("datform.idx", " 3 \r\n");
    openSetup();
    term.advance(60);
    run();
    EXPECT_EQ(text(24, 67, 13), "14:05:09     ");
    term.key(Key::f10).keys({Key::right, Key::enter, Key::down, Key::enter});
    run();
    // No time is advanced after the choice, so the label can't have waited for the next second.
    EXPECT_EQ(text(24, 67, 13), "2:05:09 PM   ");
    term.keys({Key::tab, Key::tab, Key::enter});    // Setup again
    term.keys({Key::f10, Key::enter, Key::enter});  // DATE, Day/Month/Year
    run();
    EXPECT_EQ(readFile("datform.idx"), " 1 \r\n");
    // Format 1 puts the day first; under format 3 the same date would read 1997-3-7.
    EXPECT_EQ(text(24, 0, 15), "    7-3-1997   ");
}

TEST_F(SetupWindowTest, BackToMainMenuWritesNothing) {
    // Bare digits differ from the spaced form with CR LF that the menu writes, so even rewriting
    // the same number would be noticed.
    writeFile("datform.idx", "3");
    writeFile("casform.idx", "7");
    openSetup();
    // Alt+C reaches COLOR, the first of the two titles with that letter, and Right moves on to
    // CLOSE.
    term.key(Key::alt('C')).key(Key::right).key(Key::character('b'));
    run();
    EXPECT_EQ(readFile("datform.idx"), "3");
    EXPECT_EQ(readFile("casform.idx"), "7");
    EXPECT_FALSE(morak->FrmNastaveni.loaded());
    EXPECT_TRUE(morak->frmSkupiny.enabled());
    EXPECT_EQ(morak->frmSkupiny.activeControl(), &morak->frmSkupiny.List1);
    // The main window is back: Esc ends the program.
    term.key(Key::esc);
    EXPECT_TRUE(run());
}

TEST_F(SetupWindowTest, MenuByMouse) {
    openSetup();
    // find() counts from the start of the bar text, which is screen column 9, so 9 is added: an
    // offset of 2 would be column 11.
    int dateColumn = 9 + static_cast<int>(text(4, 9, 61).find("DATE"));
    term.click(4, dateColumn);
    run();
    EXPECT_TRUE(morak->FrmNastaveni.menu.isDropped());
    // The bar is on row 4 and the items begin on row 6, which puts the third on row 8.
    term.click(8, dateColumn + 1);  // the third item: Year/Month/Day
    run();
    EXPECT_EQ(readFile("datform.idx"), " 3 \r\n");
    EXPECT_FALSE(morak->FrmNastaveni.loaded());
}

TEST_F(SetupWindowTest, UnwritableSettingsFileReportsAndReturns) {
    removeFile("casform.idx");
    // A directory under the file's name makes opening it for writing fail whatever the user's
    // permissions are.
    std::filesystem::create_directory(hostPath("casform.idx"));
    openSetup();
    term.key(Key::alt('T')).key(Key::character('2'));
    // The check runs while the box is still up; the Enter queued after it closes the box.
    term.then([&] { EXPECT_NE(term.dump().find("ERROR"), std::string::npos) << term.dump(); });
    term.key(Key::enter);
    run();
    EXPECT_EQ(term.errorBeeps(), 1);
    EXPECT_FALSE(morak->FrmNastaveni.loaded());
    EXPECT_TRUE(morak->frmSkupiny.enabled());
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_TRUE(std::filesystem::is_directory(hostPath("casform.idx")));
}

}  // namespace
}  // namespace shell::testing
