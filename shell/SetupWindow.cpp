/*
 * Fills the menu bar of a small window and ties each item to a handler. The five format items save
 * a number through WriteFormat, which goes back to the main window even when the save fails with a
 * DosError. The colour item hides both windows and shows the control panel instead.
 * ReturnToMainWindow is the way back shared by the format items and the CLOSE item.
 */
#include "shell/SetupWindow.h"

#include "dos/DosError.h"
#include "names/WindowNames.h"
#include "shell/Clock.h"
#include "shell/MainWindow.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/Control.h"

namespace shell {

SetupWindow::SetupWindow(ui::Application& app, const dos::FileSystem& fs)
    : ui::Window(app, std::string(win::FrmNastaveni), {3, 8, 3, 63}, ui::Border::single, "Setup"),
      menu(*this),
      fs_(fs) {
    setColors(0, 7);
    ui::Menu& date = menu.addMenu("mnudatum", "DATE");
    // The handlers capture this, so the window must stay at one address while its menu lives.
    menu.addItem(date, "mnuevropa", "&Day/Month/Year").Click = [this] { mnuevropa_Click(); };
    menu.addItem(date, "mnuamerika", "&Month/Day/Year").Click = [this] { mnuamerika_Click(); };
    menu.addItem(date, "mnumezinar", "&Year/Month/Day").Click = [this] { mnumezinar_Click(); };
    ui::Menu& time = menu.addMenu("mnucas", "TIME");
    menu.addItem(time, "mnudvacet", "&24 hour").Click = [this] { mnudvacet_Click(); };
    menu.addItem(time, "mnudvanact", "&12 hour").Click = [this] { mnudvanact_Click(); };
    ui::Menu& color = menu.addMenu("mnubarva", "COLOR");
    menu.addItem(color, "mnuzmenbarvu", "Change &color").Click = [this] { mnuzmenbarvu_Click(); };
    ui::Menu& close = menu.addMenu("mnukonec", "CLOSE");
    menu.addItem(close, "mnuzpethlavni", "&Back to Main Menu").Click = [this] {
        mnuzpethlavni_Click();
    };
    designDone();
}

void SetupWindow::mnuevropa_Click() {
    WriteFormat(dateSettingsFile, 1);
}
void SetupWindow::mnuamerika_Click() {
    WriteFormat(dateSettingsFile, 2);
}
void SetupWindow::mnumezinar_Click() {
    WriteFormat(dateSettingsFile, 3);
}
// The stored numbers run against the menu's order: 24 hour, listed first, is 2, and 12 hour is 1.
void SetupWindow::mnudvacet_Click() {
    WriteFormat(timeSettingsFile, 2);
}
void SetupWindow::mnudvanact_Click() {
    WriteFormat(timeSettingsFile, 1);
}

// The clock shows the format chosen at once: its tick is due as the main window comes back.
void SetupWindow::WriteFormat(std::string_view fileName, int number) {
    try {
        WriteFormatNumber(fs_, fileName, number);
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app(), e, "ERROR");
    }
    ReturnToMainWindow();
    // Timer1 is a member of MainWindow, not of ui::Window, hence the cast; it throws std::bad_cast
    // for a window of another type.
    dynamic_cast<MainWindow&>(app().window(win::frmSkupiny)).Timer1.setDueNow();
}

void SetupWindow::ReturnToMainWindow() {
    unload();
    ui::Window& main = app().window(win::frmSkupiny);
    main.setEnabled(true);
    ui::Control* focused = main.activeControl();
    // Focus left on the control captioned Setup moves to List1; any other control keeps it, and
    // having none is allowed.
    if (focused != nullptr && focused->caption() == "Setup") {
        main.setFocus(app().control(win::frmSkupiny, win::List1));
    }
    main.show();
}

// The main window stays disabled and this window loaded; the panel's OK or Cancel brings the
// main window back loaded afresh, and so enabled.
void SetupWindow::mnuzmenbarvu_Click() {
    app().window(win::frmSkupiny).hide();
    hide();
    app().window(win::frmControlPanel).show();
}

}  // namespace shell
