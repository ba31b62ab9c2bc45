#pragma once

#include <string>

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "files/PickerLists.h"
#include "ui/dosforms/DirListBox.h"
#include "ui/dosforms/DriveListBox.h"
#include "ui/dosforms/FileListBox.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/Window.h"

namespace files {

// FrmAdresar: where the user chooses the directory to extract the current entry into. OK hands
// the directory open in the directory list to ExtractFile, whatever is highlighted; Esc in the
// directory list goes back to the files window as it was. The file list only shows what the
// directory holds already. It stays loaded while hidden, so it comes back at the directory used
// last.
class ExtractPicker : public ui::Window {
public:
    ExtractPicker(ui::Application& app, const dos::FileSystem& fs, catalog::Helpers helpers);

    // controls
    ui::Label Label1;
    ui::DriveListBox Drive1;
    ui::DirListBox Dir1;
    ui::FileListBox File1;
    ui::CommandButton CmdAno;
    ui::Label Label2;

    void Form_Activate() override;

    // The hand-over: hides the picker and extracts the current entry into dir (ending in one
    // backslash) with ExtractFile.
    void DirectoryChosen(const std::string& dir);

private:
    const dos::FileSystem& fs_;
    catalog::Helpers helpers_;
    PickerLists lists_;

    void Drive1_Change();
    void Dir1_Change();
    void Dir1_KeyPress(int& keyAscii);
    void CmdAno_Click();
};

}  // namespace files
