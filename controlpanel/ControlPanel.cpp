#include "controlpanel/ControlPanel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "controlpanel/PanelTables.h"
#include "controlpanel/Wallpaper.h"
#include "dos/DosError.h"
#include "names/WindowNames.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"

namespace controlpanel {

namespace {

constexpr int panelRows = 17, panelCols = 60;
constexpr std::string_view panelTitle = "Control Panel";

ui::Rect centred(const ui::Screen& screen) {
    // On a screen of 25 rows and 80 columns this gives row 4, column 10.
    return {(screen.rows() - panelRows) / 2, (screen.cols() - panelCols) / 2, panelRows, panelCols};
}

// Cell k of a picker: two rows of eight cells of 2 x 2.
ui::Rect cellRect(int k) {
    // Cell 11, for example, is in the second row at {2, 6}: 11 % 8 is 3, and each cell is two
    // columns wide.
    return {k < 8 ? 0 : 2, 2 * (k % 8), 2, 2};
}

// The cell that shows a colour setting: the toolkit draws a colour number by its low four bits.
int cellOf(int colour) {
    // The mask works because colourCells is a power of two: with 16 cells, colour 23 falls on cell
    // 7. Any int gives a valid index, a negative one too.
    return colour & (colourCells - 1);
}

}  // namespace

ControlPanel::ControlPanel(ui::Application& app, const dos::FileSystem& fs)
    : ui::Window(app, std::string(win::frmControlPanel), centred(app.screen()), ui::Border::single,
                 std::string(panelTitle)),
      lblColorElement(*this, "lblColorElement", {1, 2, 1, 20}, "Screen &Element:"),
      lstColorElement(*this, "lstColorElement", {2, 1, 8, 23}),
      lblSample(*this, "lblSample", {10, 1, 3, 23}, "Sample"),
      fraFC(*this, "fraFC", {1, 26, 6, 18}, "&ForeColor"),
      picFColor(*this, "picFColor", colourCells, cellRect),
      fraBC(*this, "fraBC", {7, 26, 6, 18}, "&BackColor"),
      picBColor(*this, "picBColor", colourCells, cellRect),
      chkThreeD(*this, "chkThreeD", {13, 1, 1, 21}, "&Three Dimensional"),
      chkShadow(*this, "chkShadow", {14, 1, 1, 17}, "Window &Shadow"),
      lblWallpaper(*this, "lblWallpaper", {13, 26, 1, 11}, "&Wallpaper:"),
      cboWallpaper(*this, "cboWallpaper", {13, 37, 1, 18}),
      cmdOK(*this, "cmdOK", {1, 46, 3, 11}, "OK"),
      cmdCancel(*this, "cmdCancel", {4, 46, 3, 11}, "Cancel"),
      cmdDefault(*this, "cmdDefault", {7, 46, 3, 11}, "&Default"),
      fs_(fs) {
    setColors(0, 7);
    lblSample.setBorder(ui::Border::single);
    lblSample.setAlignment(ui::Alignment::centre);
    for (auto [picker, frame] : {std::pair{&picFColor, &fraFC}, std::pair{&picBColor, &fraBC}}) {
        for (int k = 0; k < colourCells; ++k) {
            ui::PictureBox& cell = (*picker)[k];
            cell.setContainer(*frame);
            cell.setColors(markColour(k), k);
            cell.setTabStop(false);  // only the selected cell is one
        }
    }
    setDefaultButton(&cmdOK);
    designDone();

    // Attached last, so none of these handlers can run during the set-up above.
    lstColorElement.Click = [this] { lstColorElement_Click(); };
    picFColor.Click = [this](int k) { picFColor_Click(k); };
    picBColor.Click = [this](int k) { picBColor_Click(k); };
    picFColor.KeyDown = [this](int k, int code) { picFColor_KeyDown(k, code); };
    picBColor.KeyDown = [this](int k, int code) { picBColor_KeyDown(k, code); };
    // The star in the frame's caption shows which picker has the keyboard, whichever of its cells
    // is focused.
    picFColor.GotFocus = [this](int) { fraFC.setCaption("* &ForeColor"); };
    picFColor.LostFocus = [this](int) { fraFC.setCaption("&ForeColor"); };
    picBColor.GotFocus = [this](int) { fraBC.setCaption("* &BackColor"); };
    picBColor.LostFocus = [this](int) { fraBC.setCaption("&BackColor"); };
    chkThreeD.Click = [this] { chkThreeD_Click(); };
    chkShadow.Click = [this] { chkShadow_Click(); };
    cboWallpaper.Click = [this] { cboWallpaper_Click(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdDefault.Click = [this] { cmdDefault_Click(); };
}

void ControlPanel::Form_Load() {
    // Tells cboWallpaper_Click not to move the focus while the list index is set from code.
    panelLoading = true;
    savedSettings[0] = SettingsInForce();
    for (const WallpaperChoice& paper : wallpapers) {
        cboWallpaper.AddItem(std::string(paper.name));
    }
    // A missing or short color.ini is no error: the look stays, the wallpaper is the default.
    if (!ApplyColorFile()) {
        // ApplyColorFile may have changed some settings before it gave up, so the whole row is put
        // back and not just the rest.
        SetSettings(savedSettings[0]);
        cboWallpaper.setListIndex(0);
    }
    // Taken after color.ini is applied: this row, not savedSettings[0], is what RestoreSettings
    // goes back to.
    savedSettings[1] = SettingsInForce();
    // The last slot carries the wallpaper's list index, which is no setting and which SetSettings
    // passes over.
    savedSettings[1].back() = cboWallpaper.ListIndex();
    // The setting is -1 for on and the check box 1, so the sign is turned here and turned back in
    // the Click handlers.
    chkThreeD.setValue(-app().setting(ui::Setting::threeD));
    chkShadow.setValue(-app().setting(ui::Setting::windowShadow));
    for (const ScreenElement& element : screenElements) {
        lstColorElement.AddItem(std::string(element.name));
    }
    lstColorElement.setListIndex(0);
    setRect(centred(app().screen()));
    // Cleared after the controls are filled, because their Click handlers set it.
    settingsChanged = false;
    panelLoading = false;
}

// Applies each number as it is read. On false, whether from a missing file, a short one, a number
// out of range or a bad wallpaper index, the settings read so far are still in force and the
// caller has to undo them.
bool ControlPanel::ApplyColorFile() {
    try {
        SettingsReader color(fs_, colorFileName);
        for (int i = 0; i < ui::ScreenSettings::count; ++i) {
            app().setSetting(i, color.next());
        }
        // -1 is a list with nothing chosen, which draws no wallpaper: the pattern read stays.
        int paper = color.next();
        // The list index comes after all the settings, so a bad one is found only when they have
        // already been replaced.
        if (paper < -1 || paper >= static_cast<int>(wallpapers.size())) {
            return false;
        }
        cboWallpaper.setListIndex(paper);
        return true;
    } catch (const dos::DosError&) {
        return false;
    }
}

void ControlPanel::Form_Unload(bool& cancel) {
    // A successful save and a restore both clear the flag, so OK and Cancel normally close without
    // the question.
    if (!settingsChanged) {
        return;
    }
    switch (ui::MsgBox(app(), "Save current settings in COLOR.INI file?",
                       ui::MsgBoxButtons::yesNoCancel, panelTitle)) {
        case ui::MsgBoxResult::yes:
            SaveSettings();
            break;
        case ui::MsgBoxResult::no:
            RestoreSettings();
            break;
        // Any answer but Yes or No keeps the panel open, and unload() then returns false to
        // CloseAndReopenMainWindow.
        default:
            cancel = true;
            break;
    }
}

int ControlPanel::Element() const {
    int i = lstColorElement.ListIndex();
    // With nothing chosen the first element stands in, so callers can index screenElements without
    // a check.
    return i >= 0 && i < static_cast<int>(screenElements.size()) ? i : 0;
}

// Brings the sample and both pickers into line with the chosen element. It has to run whenever the
// element or its colours change other than through a picker.
void ControlPanel::ShowElement() {
    const ScreenElement& element = screenElements[Element()];
    // Stays 0 for an element without a background, so the hidden picker is marked at cell 0.
    int back = 0;
    fraBC.setVisible(element.hasBackground);
    if (element.hasBackground) {
        back = app().setting(element.backSetting());
        lblSample.setBackColor(back);
    } else {
        lblSample.setBackColor(backColor());
    }
    int fore = app().setting(element.foreSetting);
    lblSample.setForeColor(fore);
    // The old marks go before foreIndex and backIndex are replaced, since these alone remember
    // where the marks are.
    Unmark(picFColor, foreIndex);
    Unmark(picBColor, backIndex);
    foreIndex = cellOf(fore);
    Mark(picFColor, foreIndex);
    backIndex = cellOf(back);
    Mark(picBColor, backIndex);
}

void ControlPanel::Unmark(ui::ControlArray<ui::PictureBox>& picker, int cell) {
    picker[cell].setTabStop(false);
    picker[cell].Cls();
}

// Marks the selected cell and makes it the picker's one tab stop. Callers unmark the old cell
// first, which keeps it the only one.
void ControlPanel::Mark(ui::ControlArray<ui::PictureBox>& picker, int cell) {
    ui::PictureBox& box = picker[cell];
    box.Cls();
    box.Print("\xDA\xBF");  // ┌┐
    box.Print("\xC0\xD9");  // └┘
    box.setTabStop(true);
}

void ControlPanel::picFColor_Click(int index) {
    app().setSetting(screenElements[Element()].foreSetting, index);
    lblSample.setForeColor(index);
    // Unmark has to come before Mark: a click on the cell already selected would otherwise wipe
    // its own mark.
    Unmark(picFColor, foreIndex);
    Mark(picFColor, index);
    foreIndex = index;
    settingsChanged = true;
}

void ControlPanel::picBColor_Click(int index) {
    // hasBackground is not checked here; ShowElement hides the frame that holds these cells when
    // the element has no background.
    app().setSetting(screenElements[Element()].backSetting(), index);
    lblSample.setBackColor(index);
    Unmark(picBColor, backIndex);
    Mark(picBColor, index);
    backIndex = index;
    settingsChanged = true;
}

// The move starts from the selected cell, whichever cell has the focus.
void ControlPanel::picFColor_KeyDown(int, int keyCode) {
    // Empty for a key that does not move the selection; nothing is changed then, and
    // settingsChanged stays as it was.
    std::optional<int> next = CellAfterKey(foreIndex, keyCode);
    if (!next) {
        return;
    }
    Unmark(picFColor, foreIndex);
    foreIndex = *next;
    app().setSetting(screenElements[Element()].foreSetting, foreIndex);
    lblSample.setForeColor(foreIndex);
    Mark(picFColor, foreIndex);
    setFocus(picFColor[foreIndex]);
    settingsChanged = true;
}

void ControlPanel::picBColor_KeyDown(int, int keyCode) {
    // Starts from backIndex, as the other picker does from foreIndex, so each picker keeps its own
    // place.
    std::optional<int> next = CellAfterKey(backIndex, keyCode);
    if (!next) {
        return;
    }
    Unmark(picBColor, backIndex);
    backIndex = *next;
    app().setSetting(screenElements[Element()].backSetting(), backIndex);
    lblSample.setBackColor(backIndex);
    Mark(picBColor, backIndex);
    setFocus(picBColor[backIndex]);
    settingsChanged = true;
}

void ControlPanel::chkThreeD_Click() {
    settingsChanged = true;
    app().setSetting(ui::Setting::threeD, -chkThreeD.Value());
}

void ControlPanel::chkShadow_Click() {
    settingsChanged = true;
    app().setSetting(ui::Setting::windowShadow, -chkShadow.Value());
}

void ControlPanel::cboWallpaper_Click() {
    int w = cboWallpaper.ListIndex();
    // An index of -1 changes neither picture nor pattern, but still counts as a change below.
    if (w >= 0 && w < static_cast<int>(wallpapers.size())) {
        const WallpaperChoice& paper = wallpapers[w];
        if (paper.picture) {
            DrawWallpaper(app(), *paper.picture);
            // While loading or restoring, the panel is not to take the focus; after a choice by
            // the user it goes back to the list.
            if (!panelLoading) {
                setFocus(cboWallpaper);
            }
        } else {
            // Only a patterned wallpaper writes this setting; choosing a picture leaves the
            // pattern as it was.
            app().setSetting(ui::Setting::desktopPattern, paper.pattern);
        }
    }
    settingsChanged = true;
}

void ControlPanel::cmdOK_Click() {
    // Saving comes before the close, so that Form_Unload finds settingsChanged cleared when the
    // write succeeded.
    SaveSettings();
    CloseAndReopenMainWindow();
}

void ControlPanel::cmdCancel_Click() {
    RestoreSettings();
    CloseAndReopenMainWindow();
}

void ControlPanel::cmdDefault_Click() {
    // Set before reading, so even a factory file that fails halfway leaves the panel marked as
    // changed.
    settingsChanged = true;
    try {
        SettingsReader factory(fs_, factoryColorFileName);
        for (int i = 0; i < ui::ScreenSettings::count; ++i) {
            app().setSetting(i, factory.next());
        }
    } catch (const dos::DosError& e) {
        // What was read so far stays in force; the panel shows it as after a whole file.
        ui::ReportFailure(app(), e, panelTitle);
    }
    chkThreeD.setValue(-app().setting(ui::Setting::threeD));
    chkShadow.setValue(-app().setting(ui::Setting::windowShadow));
    // The loop above reads settings only and no wallpaper index, so the first wallpaper is chosen.
    cboWallpaper.setListIndex(0);
    // The pickers and the sample still show the old colours until this redraws them.
    ShowElement();
}

// A failure to write leaves the changes in force and unsaved, so the close asks about them. A
// catalogue this user may not write is said so before anything is tried.
void ControlPanel::SaveSettings() {
    if (!fs_.mayChange(".")) {
        ui::MsgBox(app(),
                   "Error writing to COLOR.INI file.\nThe catalogue is read-only for this user.",
                   ui::MsgBoxButtons::ok, panelTitle);
        return;
    }
    SavedRow row = SettingsInForce();
    Settings settings{};
    for (int i = 0; i < ui::ScreenSettings::count; ++i) {
        settings[i] = static_cast<std::int16_t>(row[i]);
    }
    try {
        WriteColorFile(fs_, settings, cboWallpaper.ListIndex());
        settingsChanged = false;
    } catch (const dos::DosError&) {
        ui::MsgBox(app(), "Error writing to COLOR.INI file. Cannot save current settings.",
                   ui::MsgBoxButtons::ok, panelTitle);
    }
}

void ControlPanel::RestoreSettings() {
    panelLoading = true;
    hide();
    SetSettings(savedSettings[1]);
    // Follows SetSettings because choosing a wallpaper may itself write the desktop pattern or
    // draw a picture.
    cboWallpaper.setListIndex(savedSettings[1].back());
    // Has to follow the list index, whose Click handler sets the flag; left set, it would bring up
    // the save question on Cancel.
    settingsChanged = false;
    panelLoading = false;
}

// The main window loaded afresh loads the panel again, hidden, which applies color.ini anew.
void ControlPanel::CloseAndReopenMainWindow() {
    if (!unload()) {
        return;  // the close question was answered Cancel
    }
    ui::Window& main = app().window(win::frmSkupiny);
    main.unload();
    main.show();
}

ControlPanel::SavedRow ControlPanel::SettingsInForce() const {
    // Slots beyond the settings stay 0 until a caller fills them, as Form_Load does with the
    // wallpaper's index.
    SavedRow row{};
    for (int i = 0; i < ui::ScreenSettings::count; ++i) {
        row[i] = app().setting(i);
    }
    return row;
}

// Applies the settings alone; the wallpaper index in the last slot is for the caller to put back.
void ControlPanel::SetSettings(const SavedRow& row) {
    for (int i = 0; i < ui::ScreenSettings::count; ++i) {
        app().setSetting(i, row[i]);
    }
}

}  // namespace controlpanel
