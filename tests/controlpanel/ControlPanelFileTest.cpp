#include "controlpanel/ControlPanel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/controlpanel/PanelFixture.h"
#include "tests/support/ChildProcess.h"
#include "ui/forms/ScreenSettings.h"

namespace controlpanel::testing {
namespace {

using ui::Key;
using ui::Setting;
using ui::testing::textAt;

const std::vector<int> factory(ui::ScreenSettings::factory.begin(),
                               ui::ScreenSettings::factory.end());

std::vector<int> first18(const std::vector<int>& numbers) {
    return {numbers.begin(), numbers.begin() + ui::ScreenSettings::count};
}

// What the screen shows when the program next waits, as one text.
class Seen {
public:
    explicit Seen(ui::HeadlessBackend& term) : term_(term) {}
    ui::HeadlessBackend::Check into(std::string& screen) {
        // The check outlives this helper: it holds the terminal itself.
        return [&term = term_, &screen] { screen = term.dump(); };
    }

private:
    ui::HeadlessBackend& term_;
};

bool holds(const std::string& screen, const std::string& what) {
    return screen.find(what) != std::string::npos;
}

TEST_F(PanelTest, WithoutColorIniTheToolkitsOwnLookAndTheDefaultWallpaper) {
    start();  // no box: there is no key to answer one
    EXPECT_EQ(settings(), factory);
    EXPECT_EQ(term.errorBeeps(), 0);
    EXPECT_TRUE(panel().loaded());
    EXPECT_FALSE(panel().visible());
    EXPECT_EQ(panel().cboWallpaper.ListIndex(), 0);
    EXPECT_FALSE(std::filesystem::exists(hostPath("color.ini")));
    // OK creates color.ini: 19 lines in number form.
    openPanel();
    term.key(Key::enter);
    run();
    EXPECT_EQ(readFile("color.ini"),
              " 4 \r\n 7 \r\n 1 \r\n-1 \r\n 0 \r\n 1 \r\n 7 \r\n 176 \r\n 8 \r\n 7 \r\n"
              " 0 \r\n 0 \r\n 15 \r\n 7 \r\n 0 \r\n-1 \r\n 1 \r\n 15 \r\n 0 \r\n");
}

TEST_F(PanelTest, ColorIniIsAppliedAtStartUp) {
    writeSettingsFile("color.ini", savedLook);
    start();
    EXPECT_EQ(settings(), first18(savedLook));
    EXPECT_EQ(panel().cboWallpaper.ListIndex(), 6);
    // The main window in the saved look: its buttons' captions in the Command Button colour.
    EXPECT_EQ(fg(3, 67, 4), "FFFF");
    openPanel();
    EXPECT_EQ(textAt(term, 0, 0, 7), "──┴───┬");  // the Bricks around the panel
    EXPECT_EQ(panel().chkThreeD.Value(), 0);
    EXPECT_EQ(panel().chkShadow.Value(), 0);
    EXPECT_EQ(fg(4, 32, 15), std::string(15, 'E'));  // the title bar: 14 on 4
    EXPECT_EQ(bg(4, 32, 15), std::string(15, '4'));
    EXPECT_EQ(panel().cboWallpaper.Text(), "Bricks");
}

// A color.ini that is missing, short or names no wallpaper changes nothing and says nothing.
TEST_F(PanelTest, AColorIniThatIsNotWholeIsPassedOverSilently) {
    std::vector<int> bad = savedLook;
    bad.back() = 8;
    std::vector<int> belowNone = savedLook;
    belowNone.back() = -2;
    const std::vector<std::string> files = {
        "",
        numberLines(std::vector<int>(savedLook.begin(), savedLook.begin() + 10)),
        numberLines(first18(savedLook)),
        numberLines(bad),
        numberLines(belowNone),
        "40000\r\n" + numberLines(savedLook),  // beyond a setting's range
    };
    for (const std::string& bytes : files) {
        writeFile("color.ini", bytes);
        start();
        EXPECT_EQ(settings(), factory) << bytes;
        EXPECT_EQ(panel().cboWallpaper.ListIndex(), 0) << bytes;
        EXPECT_EQ(term.errorBeeps(), 0) << bytes;
    }
    removeFile("color.ini");
    std::filesystem::create_directory(hostPath("color.ini"));
    start();
    EXPECT_EQ(settings(), factory);
}

// A wallpaper line of -1 is a list with nothing chosen: the 18 settings read stay in force, the
// desktop keeps the pattern they hold, and OK saves -1 again.
TEST_F(PanelTest, AWallpaperOfMinusOneChoosesNoneAndKeepsTheLookRead) {
    std::vector<int> look = savedLook;
    look[7] = 177;
    look.back() = -1;
    writeSettingsFile("color.ini", look);
    start();
    EXPECT_EQ(settings(), first18(look));
    EXPECT_EQ(panel().cboWallpaper.ListIndex(), -1);
    EXPECT_EQ(panel().cboWallpaper.Text(), "");
    openPanel();
    EXPECT_EQ(textAt(term, 0, 0, 3), "▒▒▒");
    term.key(Key::enter);
    run();
    EXPECT_EQ(readFile("color.ini"), numberLines(look));
}

// A Logo wallpaper saves 5 on line 19 and the desktop pattern 0 on line 8; the next start
// draws it again.
TEST_F(PanelTest, OkSavesTheLookInForceAndTheNextStartHasIt) {
    openPanel();
    chooseElement(8);  // Title Bar
    term.click(cellRow(true, 14), cellCol(14));
    run();
    chooseWallpaper(5);
    term.key(Key::enter);  // OK, the default button
    run();
    std::vector<int> expected = factory;
    expected[17] = 14;
    expected[7] = 0;
    expected.push_back(5);
    EXPECT_EQ(readFile("color.ini"), numberLines(expected));
    EXPECT_FALSE(panel().visible());
    EXPECT_TRUE(panel().loaded());  // loaded again, hidden, by the main window
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_TRUE(morak->frmSkupiny.enabled());
    start();
    EXPECT_EQ(settings(), first18(expected));
    openPanel();
    EXPECT_EQ(textAt(term, 1, 19, 4), " ┌──");  // the Logo around the panel
    EXPECT_EQ(fg(4, 32, 15), std::string(15, 'E'));
}

TEST_F(PanelTest, OkWithNothingChangedWritesColorIniAnew) {
    writeFile("color.ini", "14,3,4,0,15,2,10,0,7,1,14,4,15,1,11,0,4,14,6");
    openPanel();
    term.key(Key::enter);
    run();
    EXPECT_EQ(readFile("color.ini"), numberLines(savedLook));
}

TEST_F(PanelTest, CancelPutsBackWhatColorIniGaveAndDrawsItsPictureAgain) {
    writeSettingsFile("color.ini", savedLook);
    openPanel();
    chooseElement(3);  // Desktop
    term.click(cellRow(true, 2), cellCol(2)).click(cellRow(false, 9), cellCol(9));
    term.keys({Key::alt('S'), Key::alt('T')});
    run();
    chooseWallpaper(5);
    EXPECT_EQ(textAt(term, 1, 19, 4), " ┌──");
    term.key(Key::tab).key(Key::tab).key(Key::enter);  // from the wallpaper list to Cancel
    run();
    ASSERT_FALSE(panel().visible());
    EXPECT_EQ(settings(), first18(savedLook));
    EXPECT_EQ(readFile("color.ini"), numberLines(savedLook));
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_TRUE(morak->frmSkupiny.enabled());
    openPanel();
    EXPECT_EQ(textAt(term, 0, 0, 7), "──┴───┬");  // the Bricks again
    EXPECT_EQ(panel().cboWallpaper.Text(), "Bricks");
}

TEST_F(PanelTest, DefaultReadsColordefAndCancelPutsColorIniBack) {
    writeSettingsFile("color.ini", savedLook);
    openPanel();
    chooseElement(3);  // Desktop
    term.key(Key::alt('D'));
    run();
    EXPECT_TRUE(panel().visible());  // Default leaves the panel open
    EXPECT_EQ(settings(), factory);  // the installation's colordef.ini
    EXPECT_EQ(panel().chkThreeD.Value(), 1);
    EXPECT_EQ(panel().chkShadow.Value(), 1);
    EXPECT_EQ(panel().cboWallpaper.Text(), "Default");
    EXPECT_EQ(textAt(term, 0, 0, 3), "░░░");
    // The element shown anew: the desktop's 7 on 1 in the sample and the pickers.
    EXPECT_EQ(fg(16, 20, 6) + bg(16, 20, 6), "777777111111");
    EXPECT_EQ(textAt(term, cellRow(true, 7), cellCol(7), 2), "┌┐");
    EXPECT_EQ(textAt(term, cellRow(false, 1), cellCol(1), 2), "┌┐");
    EXPECT_EQ(readFile("color.ini"), numberLines(savedLook));
    term.key(Key::alt('D')).key(Key::shiftTab).key(Key::enter);  // Default, then Cancel
    run();
    EXPECT_FALSE(panel().visible());
    EXPECT_EQ(settings(), first18(savedLook));
}

TEST_F(PanelTest, DefaultWithoutAWholeColordefReportsAndKeepsWhatItRead) {
    struct Case {
        std::string bytes;  // empty: no colordef.ini at all
        const char* text;
        std::vector<int> settings;
    };
    std::vector<int> partly = first18(savedLook);
    const std::vector<int> five = {1, 2, 3, -1, 5};
    std::copy(five.begin(), five.end(), partly.begin());
    partly[7] = 176;  // the Default wallpaper all the same
    std::vector<int> unchanged = first18(savedLook);
    unchanged[7] = 176;
    const std::vector<Case> cases = {
        {"", "File not found", unchanged},
        {numberLines(five), "Input past end of file", partly},
    };
    for (const Case& c : cases) {
        removeFile("colordef.ini");
        if (!c.bytes.empty()) {
            writeFile("colordef.ini", c.bytes);
        }
        writeSettingsFile("color.ini", savedLook);
        start();
        openPanel();
        int beeps = term.errorBeeps();
        std::string box;
        term.key(Key::alt('D')).then(Seen(term).into(box)).key(Key::enter);
        run();
        EXPECT_TRUE(holds(box, " Control Panel ")) << box;
        EXPECT_TRUE(holds(box, c.text)) << box;
        EXPECT_EQ(term.errorBeeps(), beeps + 1);
        EXPECT_EQ(settings(), c.settings) << c.text;
        EXPECT_EQ(panel().chkShadow.Value(), c.settings[3] != 0 ? 1 : 0) << c.text;
        EXPECT_TRUE(panel().visible());
    }
}

// color.ini as a directory cannot be written: the box says so, and the close asks about the
// changes that are not saved.
class FailingOk : public PanelTest {
protected:
    std::string errorBox, question;

    void SetUp() override {
        PanelTest::SetUp();
        std::filesystem::create_directory(hostPath("color.ini"));
        openPanel();
        chooseElement(8);
        term.click(cellRow(true, 14), cellCol(14));  // Title Bar foreground 14
        run();
    }
    // OK, then the error box answered, then the question answered with the key.
    void okAndAnswer(Key answer) {
        term.key(Key::enter)
            .then(Seen(term).into(errorBox))
            .key(Key::enter)
            .then(Seen(term).into(question))
            .key(answer);
        run();
    }
};

TEST_F(FailingOk, TheBoxesSayWhatFailedAndAsk) {
    okAndAnswer(Key::character('c'));
    EXPECT_TRUE(holds(errorBox, "Error writing to COLOR.INI file. Cannot save current settings."))
        << errorBox;
    EXPECT_TRUE(holds(errorBox, " Control Panel ")) << errorBox;
    EXPECT_TRUE(holds(question, "Save current settings in COLOR.INI file?")) << question;
    EXPECT_TRUE(holds(question, " Control Panel ")) << question;
    for (const char* button : {"Yes", "No", "Cancel"}) {
        EXPECT_TRUE(holds(question, button)) << question;
    }
    EXPECT_EQ(term.errorBeeps(), 0);
}

TEST_F(FailingOk, CancelKeepsThePanelOpen) {
    okAndAnswer(Key::character('c'));
    EXPECT_TRUE(panel().visible());
    EXPECT_FALSE(morak->frmSkupiny.visible());
    EXPECT_EQ(setting(Setting::titleBarFg), 14);
}

TEST_F(FailingOk, NoPutsTheLookBackAndCloses) {
    okAndAnswer(Key::character('n'));
    EXPECT_FALSE(panel().visible());
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_TRUE(morak->frmSkupiny.enabled());
    EXPECT_EQ(settings(), factory);
}

TEST_F(FailingOk, YesTriesToSaveAgainThenCloses) {
    std::string again;
    term.key(Key::enter)
        .key(Key::enter)           // the error box
        .key(Key::character('y'))  // the question
        .then(Seen(term).into(again))
        .key(Key::enter);  // the error box once more
    run();
    EXPECT_TRUE(holds(again, "Error writing to COLOR.INI file.")) << again;
    EXPECT_FALSE(panel().visible());
    EXPECT_TRUE(morak->frmSkupiny.visible());
    EXPECT_EQ(setting(Setting::titleBarFg), 14);  // in force, not saved
    EXPECT_TRUE(std::filesystem::is_directory(hostPath("color.ini")));
}

TEST_F(PanelTest, AFailingOkWithNothingChangedAsksNothing) {
    std::filesystem::create_directory(hostPath("color.ini"));
    openPanel();
    std::string box;
    term.key(Key::enter).then(Seen(term).into(box)).key(Key::enter);
    run();
    EXPECT_TRUE(holds(box, "Error writing to COLOR.INI file.")) << box;
    EXPECT_FALSE(panel().visible());
    EXPECT_TRUE(morak->frmSkupiny.visible());
}

// A catalogue directory the user may not write into: OK reports, the old color.ini stays.
TEST_F(PanelTest, OkIntoAReadOnlyDirectoryReportsAndKeepsTheOldFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into every directory";
    }
    writeSettingsFile("color.ini", savedLook);
    openPanel();
    std::filesystem::permissions(cwd, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    std::string box;
    term.key(Key::alt('T')).key(Key::enter).then(Seen(term).into(box)).key(Key::enter);
    term.key(Key::character('n'));  // the close question: put the look back
    run();
    std::filesystem::permissions(cwd, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(holds(box, "Error writing to COLOR.INI file.")) << box;
    EXPECT_EQ(readFile("color.ini"), numberLines(savedLook));
    EXPECT_EQ(settings(), first18(savedLook));
}

// A catalogue this user may only read, as an ordinary user: OK says so before anything is
// tried, the look stays in force unsaved, and the close asks about it.
TEST_F(PanelTest, OkInACatalogueReadOnlyForTheUserSaysSo) {
    if (const auto why = support::WhyAnOrdinaryUserCannotReach(root)) {
        GTEST_SKIP() << *why;
    }
    writeSettingsFile("color.ini", savedLook);
    openPanel();
    std::string box;
    term.key(Key::alt('T')).key(Key::enter).then(Seen(term).into(box)).key(Key::enter);
    term.key(Key::character('n'));  // the close question: put the look back
    const std::string report = support::RunInChild(
        [&] {
            std::filesystem::permissions(cwd, std::filesystem::perms(0555));
            run();
            return box;
        },
        {root, std::nullopt});
    std::filesystem::permissions(cwd, std::filesystem::perms(0755));
    EXPECT_TRUE(holds(report, "Error writing to COLOR.INI file.")) << report;
    EXPECT_TRUE(holds(report, "The catalogue is read-only for this user.")) << report;
    EXPECT_EQ(readFile("color.ini"), numberLines(savedLook));
    EXPECT_EQ(std::vector<std::string>(), [&] {
        std::vector<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(cwd)) {
            if (entry.path().filename().string().starts_with(".")) {
                made.push_back(entry.path().filename().string());
            }
        }
        return made;
    }()) << "no temporary is tried";
}

// A color.ini the user made read-only is kept as it is, though its directory may be written:
// OK reports as for any file that cannot be written.
TEST_F(PanelTest, OkOverAReadOnlyColorIniReportsAndKeepsIt) {
    writeSettingsFile("color.ini", savedLook);
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                          std::filesystem::perms::others_read;
    std::filesystem::permissions(hostPath("color.ini"), readOnly);
    openPanel();
    std::string box;
    term.key(Key::alt('T')).key(Key::enter).then(Seen(term).into(box)).key(Key::enter);
    term.key(Key::character('n'));  // the close question: put the look back
    run();
    EXPECT_TRUE(holds(box, "Error writing to COLOR.INI file. Cannot save current settings."))
        << box;
    EXPECT_EQ(readFile("color.ini"), numberLines(savedLook));
    EXPECT_EQ(std::filesystem::status(hostPath("color.ini")).permissions(), readOnly);
    EXPECT_EQ(settings(), first18(savedLook));
    std::filesystem::permissions(hostPath("color.ini"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// Change color hides both windows; OK and Cancel bring the main window back loaded afresh,
// enabled, while the Setup window stays loaded and hidden.
TEST_F(PanelTest, ChangeColorFromTheSetupWindowAndBack) {
    for (bool ok : {true, false}) {
        start();
        morak->frmSkupiny.List1.setListIndex(5);
        openPanel();
        EXPECT_FALSE(morak->frmSkupiny.visible());
        EXPECT_FALSE(morak->frmSkupiny.enabled());
        EXPECT_FALSE(morak->FrmNastaveni.visible());
        EXPECT_TRUE(morak->FrmNastaveni.loaded());
        EXPECT_EQ(focused(), "lstColorElement");
        if (ok) {
            term.key(Key::enter);
        } else {
            term.key(Key::alt('E'))
                .keys({Key::tab, Key::tab, Key::tab, Key::tab, Key::tab, Key::tab,
                       Key::enter});  // to Cancel
        }
        run();
        EXPECT_FALSE(panel().visible()) << ok;
        EXPECT_TRUE(morak->frmSkupiny.visible()) << ok;
        EXPECT_TRUE(morak->frmSkupiny.enabled()) << ok;
        EXPECT_EQ(morak->frmSkupiny.List1.ListIndex(), 0) << ok;  // the list read anew
        EXPECT_TRUE(morak->FrmNastaveni.loaded()) << ok;
        EXPECT_FALSE(morak->FrmNastaveni.visible()) << ok;
        EXPECT_EQ(std::filesystem::exists(hostPath("color.ini")), ok);
        removeFile("color.ini");
        term.keys({Key::tab, Key::tab, Key::enter});  // Setup shows the window it kept
        run();
        EXPECT_TRUE(morak->FrmNastaveni.visible()) << ok;
    }
}

}  // namespace
}  // namespace controlpanel::testing
