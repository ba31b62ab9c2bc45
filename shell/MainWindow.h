#pragma once

#include <string>

#include "dos/FileSystem.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Timer.h"
#include "ui/forms/Window.h"

namespace shell {

// frmSkupiny: the group list, the hub every other window returns to.
class MainWindow : public ui::Window {
public:
    MainWindow(ui::Application& app, const dos::FileSystem& fs);

    // controls
    ui::Label Label2;
    ui::ListBox List1;
    ui::CommandButton Cmdnapoveda;
    ui::CommandButton Cmdnastaveni;
    ui::Label Label3;
    ui::Label Label4;
    ui::Label Label5;
    ui::CommandButton CmdInfo;
    ui::CommandButton Cmdkonec;
    ui::Label lbldatum;
    ui::Label Label1;
    ui::Label Lblcas;
    ui::Timer Timer1;

    // The title line of Label2: the two phrases, the asterisks and "MORAK" at fixed columns.
    [[nodiscard]] static std::string TitleLine();

    void Form_Load() override;
    // F1, where people look for help: as the Help button.
    bool keyLeftOver(ui::Key key) override;

private:
    const dos::FileSystem& fs_;

    void List1_DblClick();
    void List1_KeyPress(int& keyAscii);
    void Cmdnapoveda_Click();
    void Cmdnastaveni_Click();
    void CmdInfo_Click();
    void Cmdkonec_Click();
    void Timer1_Timer();

    void OpenCurrentGroup();
    [[noreturn]] void Quit();
    void CheckArchivers();
    void FillGroupList();
};

}  // namespace shell
