#pragma once

#include <array>

#include "controlpanel/ColorFile.h"
#include "dos/FileSystem.h"
#include "ui/forms/Application.h"
#include "ui/forms/CheckBox.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/ControlArray.h"
#include "ui/forms/DropDownList.h"
#include "ui/forms/Frame.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/PictureBox.h"
#include "ui/forms/Window.h"

namespace controlpanel {

// frmControlPanel: the look of every window, edited live. Its load applies color.ini (the main
// window loads it hidden at start-up and after every close); OK saves the settings in force,
// Cancel puts back those color.ini gave at the load, Default reads colordef.ini. OK and Cancel
// close the panel and then close and show the main window again.
//
// When the panel closes with changes unsaved (only after OK failed to write), it asks whether to
// save them: Yes saves as OK does, No puts them back as Cancel does, and either way the closing
// goes on to the main window as OK's or Cancel's would; Cancel keeps the panel open.
class ControlPanel : public ui::Window {
public:
    ControlPanel(ui::Application& app, const dos::FileSystem& fs);

    // controls, in tab order
    ui::Label lblColorElement;
    ui::ListBox lstColorElement;
    ui::Label lblSample;
    ui::Frame fraFC;
    ui::ControlArray<ui::PictureBox> picFColor;
    ui::Frame fraBC;
    ui::ControlArray<ui::PictureBox> picBColor;
    ui::CheckBox chkThreeD;
    ui::CheckBox chkShadow;
    ui::Label lblWallpaper;
    ui::DropDownList cboWallpaper;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;
    ui::CommandButton cmdDefault;

    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    // settings 0 to 17, and in the last column the wallpaper's list index
    using SavedRow = std::array<int, ui::ScreenSettings::count + 1>;

    const dos::FileSystem& fs_;
    bool settingsChanged = false;
    bool panelLoading = false;  // no focus move after a picture while loading or cancelling
    int foreIndex = 0;
    int backIndex = 0;
    // row 0: the settings when the load began; row 1: after color.ini, what Cancel puts back
    std::array<SavedRow, 2> savedSettings{};

    void lstColorElement_Click() { ShowElement(); }
    void picFColor_Click(int index);
    void picBColor_Click(int index);
    void picFColor_KeyDown(int index, int keyCode);
    void picBColor_KeyDown(int index, int keyCode);
    void chkThreeD_Click();
    void chkShadow_Click();
    void cboWallpaper_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDefault_Click();

    // Sets every setting from color.ini and chooses its wallpaper; false when the file is
    // missing, short or names no wallpaper.
    [[nodiscard]] bool ApplyColorFile();
    void ShowElement();
    void SaveSettings();
    void RestoreSettings();
    void CloseAndReopenMainWindow();

    [[nodiscard]] SavedRow SettingsInForce() const;
    void SetSettings(const SavedRow& row);
    [[nodiscard]] int Element() const;
    void Unmark(ui::ControlArray<ui::PictureBox>& picker, int cell);
    void Mark(ui::ControlArray<ui::PictureBox>& picker, int cell);
};

}  // namespace controlpanel
