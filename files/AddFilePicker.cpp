/*
 * Runs the dialog that picks a file and adds it to the current group. Drive and directory changes
 * go to lists_, which is given all three list controls. OK, a double click and Enter in the file
 * list meet in HandOver, which checks the name before FileChosen hides the picker and calls
 * AddFile. Leaving by Esc, or after an AddFile that did not fail, goes through ReloadFilesWindow.
 */
#include "files/AddFilePicker.h"

#include <string>
#include <utility>

#include "catalog/FileNames.h"
#include "files/Selection.h"
#include "names/WindowNames.h"
#include "operations/AddFile.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/input/KeyCode.h"

namespace files {

// lists_ is declared after the controls passed to it, so they are built first; keep that order in
// the class. fs is held by reference and must outlive the picker.
AddFilePicker::AddFilePicker(ui::Application& app, const dos::FileSystem& fs,
                             catalog::Helpers helpers)
    : ui::Window(app, std::string(win::FrmLokalita), {3, 8, 18, 63}, ui::Border::single, "Add new"),
      Label1(*this, "Label1", {1, 2, 1, 26}, "File to be added to MORAK:"),
      Drive1(*this, "Drive1", {3, 2, 1, 20}, fs),
      Dir1(*this, "Dir1", {4, 2, 10, 20}, fs),
      File1(*this, "File1", {3, 26, 13, 22}, fs),
      CmdOK(*this, "CmdOK", {3, 51, 2, 8}, "OK"),
      Label2(*this, "Label2", {6, 54, 1, 3}, "OR"),
      Label3(*this, "Label3", {8, 50, 1, 10}, "<DblClick>"),
      Label4(*this, "Label4", {9, 50, 1, 10}, "<KeyPress>"),
      Label5(*this, "Label5", {15, 52, 1, 5}, "<Esc>"),
      fs_(fs),
      helpers_(std::move(helpers)),
      lists_(app, fs, Drive1, Dir1, File1) {
    setColors(0, 7);
    for (ui::Label* label : {&Label1, &Label2, &Label3, &Label4}) {
        label->setColors(0, 7);
    }
    Label5.setColors(1, 7);
    Drive1.setColors(0, 2);
    Dir1.setColors(0, 5);
    File1.setColors(0, 3);
    CmdOK.setColors(0, 6);
    // Numbered by hand because the wanted order differs from that of construction, where Drive1
    // comes before Dir1.
    Dir1.setTabIndex(0);
    Drive1.setTabIndex(1);
    File1.setTabIndex(2);
    CmdOK.setTabIndex(3);
    designDone();

    Drive1.Change = [this] { Drive1_Change(); };
    Dir1.Change = [this] { Dir1_Change(); };
    Dir1.KeyPress = [this](int& key) { Dir1_KeyPress(key); };
    CmdOK.Click = [this] { CmdOK_Click(); };
    File1.DblClick = [this] { File1_DblClick(); };
    File1.KeyPress = [this](int& key) { File1_KeyPress(key); };
}

void AddFilePicker::Form_Activate() {
    lists_.ReadAnew();
}

void AddFilePicker::Drive1_Change() {
    lists_.DriveChanged();
}

void AddFilePicker::Dir1_Change() {
    lists_.DirectoryChanged();
}

// Enter here only opens the highlighted directory; it hands nothing over, unlike Enter in File1.
void AddFilePicker::Dir1_KeyPress(int& keyAscii) {
    if (keyAscii == ui::keycode::enter) {
        lists_.OpenHighlighted();
    } else if (keyAscii == ui::keycode::esc) {
        BackToFilesWindow();
    }
}

void AddFilePicker::CmdOK_Click() {
    HandOver();
}

void AddFilePicker::File1_DblClick() {
    HandOver();
}

void AddFilePicker::File1_KeyPress(int& keyAscii) {
    if (keyAscii == ui::keycode::enter) {
        HandOver();
    } else if (keyAscii == ui::keycode::esc) {
        BackToFilesWindow();
    }
}

void AddFilePicker::HandOver() {
    const std::string dir = WithBackslash(Dir1.Path());
    const std::string name = File1.Text();
    if (name.empty()) {
        // Unloaded and shown again, the picker starts afresh at the working directory.
        ui::ReportFailure(app(), "File not highlighted", "MORAK");
        (void)unload();
        // Called on the same object just unloaded, so this relies on unload leaving the object
        // itself alive.
        show();
        return;
    }
    // A refused name leaves the picker on screen as it is, so another file can be chosen at once;
    // only the empty name above starts it afresh.
    if (!catalog::FitsCatalogue(name) || catalog::IsCatalogueName(name)) {
        ui::ReportFailure(app(), "File name not allowed in MORAK.", "MORAK");
        return;
    }
    // The full path says where to read the file, and the bare name is the one just checked for the
    // catalogue: "C:\OUT\" and "HRY.DAT" go on as "C:\OUT\HRY.DAT" and "HRY.DAT".
    FileChosen(dir + name, name);
}

// A failed file operation brings the picker back at the chosen directory; anything else ends
// at the files window, read afresh.
void AddFilePicker::FileChosen(const std::string& path, const std::string& name) {
    hide();
    if (catalog::AddFile(app(), fs_, helpers_, CurrentGroup(app()), path, name) ==
        catalog::AddResult::failed) {
        show();
    } else {
        ReloadFilesWindow();
    }
}

void AddFilePicker::BackToFilesWindow() {
    hide();
    ReloadFilesWindow();
}

void AddFilePicker::ReloadFilesWindow() {
    ui::Window& files = app().window(win::frmSoubory);
    (void)files.unload();
    // Without the unload before it, show would bring the window back with its old contents,
    // lacking a file just added.
    files.show();
}

}  // namespace files
