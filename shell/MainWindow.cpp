/*
 * Runs the opening screen, which lists the groups named in SKUPINY.CIT and leads on to the files,
 * setup, help and about screens. The constructor lays out the controls and binds their events to
 * the handlers; loading the window then checks the archivers and fills the list. Opening a group,
 * Help and About hide this window first, while Setup only disables it. The timer handler reads the
 * two settings files afresh at each run, so the clock and date follow a changed format without a
 * restart.
 */
#include "shell/MainWindow.h"

#include <exception>
#include <new>
#include <optional>

#include "dos/DosError.h"
#include "dos/File.h"
#include "files/FindWindow.h"
#include "names/WindowNames.h"
#include "shell/Clock.h"
#include "shell/NoticeScreens.h"
#include "shell/ProductTexts.h"
#include "ui/dosforms/ReportFailure.h"
#include "viewer/ViewTextFile.h"

namespace shell {

using ui::Rect;

// Rectangles are given as row, column, height and width. The bottom row's three labels, 15, 52 and
// 13 columns wide, start at columns 0, 15 and 67 and so fill all 80.
MainWindow::MainWindow(ui::Application& app, const dos::FileSystem& fs)
    : ui::Window(app, std::string(win::frmSkupiny), {0, 0, 25, 80}, ui::Border::none, "Skupiny"),
      Label2(*this, "Label2", {0, 0, 1, 80}, TitleLine()),
      List1(*this, "List1", {3, 21, 19, 37}, true),
      Cmdnapoveda(*this, "Cmdnapoveda", {3, 64, 2, 11}, "Help"),
      Cmdnastaveni(*this, "Cmdnastaveni", {6, 64, 2, 11}, "Setup"),
      Label3(*this, "Label3", {11, 64, 1, 10}, "<DblClick>"),
      Label4(*this, "Label4", {12, 64, 1, 10}, "<KeyPress>"),
      Label5(*this, "Label5", {13, 67, 1, 5}, "<Esc>"),
      CmdInfo(*this, "CmdInfo", {17, 64, 2, 11}, "About"),
      Cmdkonec(*this, "Cmdkonec", {20, 64, 2, 11}, "Quit"),
      lbldatum(*this, "lbldatum", {24, 0, 1, 15}),
      Label1(*this, "Label1", {24, 15, 1, 52}, "     " + std::string(texts::mainCopyright) + " "),
      Lblcas(*this, "Lblcas", {24, 67, 1, 13}),
      Timer1(*this, "Timer1", 10),
      fs_(fs) {
    setColors(0, 7);
    Label2.setColors(7, 1);
    List1.setColors(0, 3);
    for (ui::Label* label : {&Label3, &Label4, &Label5}) {
        label->setColors(1, 7);
    }
    for (ui::Label* label : {&lbldatum, &Label1, &Lblcas}) {
        label->setColors(7, 1);
    }
    for (ui::CommandButton* button : {&Cmdnapoveda, &Cmdnastaveni, &CmdInfo}) {
        button->setColors(0, 6);
    }
    Cmdkonec.setColors(0, 4);
    // The tab order departs from the order on the screen: Quit comes before About, though About
    // stands above it.
    List1.setTabIndex(0);
    Cmdnapoveda.setTabIndex(1);
    Cmdnastaveni.setTabIndex(2);
    Cmdkonec.setTabIndex(3);
    CmdInfo.setTabIndex(4);
    setSuspendable(true);
    Timer1.setKeepsTheClock(true);
    designDone();

    // The handlers capture this, so the window must stay where it was built for as long as its
    // controls can raise events.
    List1.DblClick = [this] { List1_DblClick(); };
    List1.KeyPress = [this](int& key) { List1_KeyPress(key); };
    Cmdnapoveda.Click = [this] { Cmdnapoveda_Click(); };
    Cmdnastaveni.Click = [this] { Cmdnastaveni_Click(); };
    CmdInfo.Click = [this] { CmdInfo_Click(); };
    Cmdkonec.Click = [this] { Cmdkonec_Click(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    files::BindFindKey(*this);
}

std::string MainWindow::TitleLine() {
    // Each phrase replaces as many blanks as it is long, which keeps the line at 79 characters and
    // the later columns in place. The first phrase has room for 22 characters, columns 2 to 23,
    // before the star at 24 would overwrite it.
    std::string line(79, ' ');
    line.replace(2, texts::titlePhrase1.size(), texts::titlePhrase1);
    line[24] = '*';
    line.replace(37, texts::productName.size(), texts::productName);
    line[53] = '*';
    line.replace(59, texts::titlePhrase2.size(), texts::titlePhrase2);
    return line;
}

void MainWindow::Form_Load() {
    // The colour control panel, loaded hidden, applies the saved look; when it is loaded
    // already (after Help, say) nothing happens.
    app().window(win::frmControlPanel).load();
    try {
        CheckArchivers();
        FillGroupList();
    } catch (const dos::DosError& e) {
        // Only a missing file is told in the list itself, as its entry; any other DOS error gets a
        // report.
        if (e.code() != dos::ErrorCode::FileNotFound) {
            ui::ReportFailure(app(), e, "ERROR");
            return;
        }
        app().errorBeep();
        List1.AddItem("CIT file not found");
        List1.setListIndex(0);
    } catch (const std::bad_alloc& e) {
        // The line being read is given back by now, which leaves room for the box.
        ui::ReportFailure(app(), e, "ERROR");
    }
}

void MainWindow::CheckArchivers() {
    for (const char* archiver : {"C:\\PKZIP.EXE", "C:\\PKUNZIP.EXE"}) {
        if (!fs_.fileExists(archiver)) {
            ui::ReportFailure(app(),
                              "PKZIP.EXE and PKUNZIP.EXE must be present\r\n"
                              "in root C:\\ directory. Cannot continue.",
                              "MORAK Warning");
            Quit();
        }
    }
}

void MainWindow::FillGroupList() {
    dos::File cit(fs_, "SKUPINY.CIT", dos::File::Mode::input);
    List1.reserve(32);
    while (!cit.atEnd()) {
        std::string line = cit.readLine();
        // Empty lines are skipped, so a list position need not be a line number of the file: "A",
        // "", "B" give entries 0 and 1.
        if (!line.empty()) {
            List1.AddItem(std::move(line));
            List1.setListIndex(0);
        }
    }
}

void MainWindow::List1_DblClick() {
    OpenCurrentGroup();
}

void MainWindow::List1_KeyPress(int& keyAscii) {
    if (keyAscii == ui::keycode::enter) {
        OpenCurrentGroup();
    } else if (keyAscii == ui::keycode::esc) {
        Quit();
    }
}

// No group is passed along; the list's selection is left as it stands.
void MainWindow::OpenCurrentGroup() {
    hide();
    app().window(win::frmSoubory).show();
}

// Shared by Esc, the Quit button and a failed archiver check. The windows are hidden before the
// exit screen is drawn on the console.
void MainWindow::Quit() {
    app().hideAll();
    ShowExitScreen(app().console());
}

void MainWindow::Cmdnapoveda_Click() {
    // A failure to show the help is reported and goes no further, so the window is shown again
    // either way.
    try {
        hide();
        viewer::ViewTextFile(app(), fs_, "HELP.TXT");
    } catch (const std::exception& e) {
        ui::ReportFailure(app(), e, "MORAK");
    }
    // Closed and shown again: the load sequence runs anew.
    unload();
    show();
}

// F1 does what the Help button does; true tells the caller that the key was used.
bool MainWindow::keyLeftOver(ui::Key key) {
    if (key != ui::Key::f1) {
        return false;
    }
    Cmdnapoveda_Click();
    return true;
}

void MainWindow::Cmdnastaveni_Click() {
    setEnabled(false);
    app().window(win::FrmNastaveni).show();
}

void MainWindow::CmdInfo_Click() {
    // Focus leaves the About button before the window hides, so that the list has it on return; a
    // focus elsewhere stays.
    if (activeControl() == &CmdInfo) {
        setFocus(List1);
    }
    hide();
    ShowAboutScreen(app().console());
    show();
}

void MainWindow::Cmdkonec_Click() {
    Quit();
}

// The clock wakes again when what it shows changes: at the next second while it writes the
// time, else at the next minute, which a change of a settings file by another MORAK waits for.
void MainWindow::Timer1_Timer() {
    // Stays false when no format number can be read or the number is neither 1 nor 2; the time
    // label then keeps its last caption.
    bool timeWritten = false;
    if (std::optional<int> format = ReadFormatNumber(fs_, timeSettingsFile)) {
        if (std::optional<std::string> text = FormatTime(*format, app().backend().localTime())) {
            Lblcas.setCaption(*text);
            timeWritten = true;
        }
    }
    Timer1.setShowsSeconds(timeWritten);
    // The date is handled apart from the time, so an unusable time format does not hold it back.
    if (std::optional<int> format = ReadFormatNumber(fs_, dateSettingsFile)) {
        if (std::optional<std::string> text = FormatDate(*format, app().backend().localTime())) {
            lbldatum.setCaption(*text);
        }
    }
}

}  // namespace shell
