#pragma once

#include "catalog/Helpers.h"
#include "controlpanel/ControlPanel.h"
#include "dos/FileSystem.h"
#include "files/AddFilePicker.h"
#include "files/ExtractPicker.h"
#include "files/FilesWindow.h"
#include "files/FindWindow.h"
#include "shell/MainWindow.h"
#include "shell/SetupWindow.h"
#include "ui/forms/Application.h"

namespace shell {

// The program: its windows, all held here, and its start.
class Morak {
public:
    // helpers: the archivers of the running program's installation.
    Morak(ui::Application& app, const dos::FileSystem& fs, const catalog::Helpers& helpers);

    // Loads and shows the main window, then runs the event loop until the exit screen.
    [[noreturn]] void Run();

    MainWindow frmSkupiny;
    SetupWindow FrmNastaveni;
    files::FilesWindow frmSoubory;
    files::AddFilePicker FrmLokalita;
    files::ExtractPicker FrmAdresar;
    files::FindWindow frmHledat;
    controlpanel::ControlPanel frmControlPanel;

private:
    ui::Application& app_;
    const dos::FileSystem& fs_;
    catalog::Helpers helpers_;
};

}  // namespace shell
