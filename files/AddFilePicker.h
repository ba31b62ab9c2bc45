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

// FrmLokalita: where the user chooses the file to add to the current group. OK, Enter or a
// double click in the file list hands the file over to AddFile; Esc in the directory or file
// list goes back to the files window, read afresh. It stays loaded while hidden, so it comes
// back at the directory used last; only a hand-over without a file unloads it.
class AddFilePicker : public ui::Window {
public:
    AddFilePicker(ui::Application& app, const dos::FileSystem& fs, catalog::Helpers helpers);

    // controls
    ui::Label Label1;
    ui::DriveListBox Drive1;
    ui::DirListBox Dir1;
    ui::FileListBox File1;
    ui::CommandButton CmdOK;
    ui::Label Label2;
    ui::Label Label3;
    ui::Label Label4;
    ui::Label Label5;

    void Form_Activate() override;

    // The hand-over once the name is known to fit: hides the picker and files the file with
    // AddFile into the current group.
    void FileChosen(const std::string& path, const std::string& name);

private:
    const dos::FileSystem& fs_;
    catalog::Helpers helpers_;
    PickerLists lists_;

    void Drive1_Change();
    void Dir1_Change();
    void Dir1_KeyPress(int& keyAscii);
    void CmdOK_Click();
    void File1_DblClick();
    void File1_KeyPress(int& keyAscii);

    void HandOver();
    void BackToFilesWindow();
    void ReloadFilesWindow();
};

}  // namespace files
