/*
 * Runs the dialog that picks a directory and extracts the current entry into it. Drive and
 * directory changes go to lists_, which is given all three list controls, and OK passes the open
 * directory through DirectoryChosen to ExtractFile. Both ways out hide the picker and show the
 * files window again without unloading it.
 */
#include "files/ExtractPicker.h"

#include <string>
#include <utility>

#include "files/Selection.h"
#include "names/WindowNames.h"
#include "operations/ExtractFile.h"
#include "ui/input/KeyCode.h"

namespace files {

ExtractPicker::ExtractPicker(ui::Application& app, const dos::FileSystem& fs,
                             catalog::Helpers helpers)
    : ui::Window(app, std::string(win::FrmAdresar), {4, 8, 17, 64}, ui::Border::single, "Extract"),
      Label1(*this, "Label1", {1, 3, 1, 24}, "Destination (directory):"),
      Drive1(*this, "Drive1", {3, 3, 1, 19}, fs),
      Dir1(*this, "Dir1", {4, 3, 9, 19}, fs),
      File1(*this, "File1", {3, 26, 12, 22}, fs),
      CmdAno(*this, "CmdAno", {3, 51, 2, 8}, "OK"),
      Label2(*this, "Label2", {13, 52, 1, 5}, "<Esc>"),
      fs_(fs),
      helpers_(std::move(helpers)),
      lists_(app, fs, Drive1, Dir1, File1) {
    setColors(0, 7);
    Label1.setColors(0, 7);
    Label2.setColors(1, 7);
    Drive1.setColors(0, 2);
    Dir1.setColors(0, 5);
    File1.setColors(0, 3);
    // Disabled because it is for looking only: no handler is attached to it, and it comes last in
    // the tab order.
    File1.setEnabled(false);
    CmdAno.setColors(0, 6);
    Dir1.setTabIndex(0);
    Drive1.setTabIndex(1);
    CmdAno.setTabIndex(2);
    File1.setTabIndex(3);
    designDone();

    Drive1.Change = [this] { Drive1_Change(); };
    Dir1.Change = [this] { Dir1_Change(); };
    Dir1.KeyPress = [this](int& key) { Dir1_KeyPress(key); };
    CmdAno.Click = [this] { CmdAno_Click(); };
}

void ExtractPicker::Form_Activate() {
    lists_.ReadAnew();
}

void ExtractPicker::Drive1_Change() {
    lists_.DriveChanged();
}

void ExtractPicker::Dir1_Change() {
    lists_.DirectoryChanged();
}

// Enter moves into the highlighted directory and extracts nothing; a highlighted directory must be
// opened this way before OK will use it.
void ExtractPicker::Dir1_KeyPress(int& keyAscii) {
    if (keyAscii == ui::keycode::enter) {
        lists_.OpenHighlighted();
    } else if (keyAscii == ui::keycode::esc) {
        hide();
        app().window(win::frmSoubory).show();
    }
}

// The destination is the directory open in Dir1: a line only highlighted there is not.
void ExtractPicker::CmdAno_Click() {
    DirectoryChosen(WithBackslash(Dir1.Path()));
}

// Whether it extracted or the user declined to overwrite, the files window comes back as it
// was, not reloaded.
void ExtractPicker::DirectoryChosen(const std::string& dir) {
    // The group and entry are looked up after this, at the hand-over itself, so the selection that
    // counts is the one in force now, not the one when the picker was opened.
    hide();
    (void)catalog::ExtractFile(app(), fs_, helpers_, CurrentGroup(app()), CurrentEntry(app()), dir);
    app().window(win::frmSoubory).show();
}

}  // namespace files
