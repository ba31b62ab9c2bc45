#pragma once

#include <string_view>

#include "dos/FileSystem.h"
#include "ui/forms/Application.h"
#include "ui/forms/MenuBar.h"
#include "ui/forms/Window.h"

namespace shell {

// FrmNastaveni: the date and time formats, the way to the colour control panel, and back.
// Shown over the disabled main window, it can be left only through its menu.
class SetupWindow : public ui::Window {
public:
    SetupWindow(ui::Application& app, const dos::FileSystem& fs);

    ui::MenuBar menu;

private:
    const dos::FileSystem& fs_;

    void mnuevropa_Click();
    void mnuamerika_Click();
    void mnumezinar_Click();
    void mnudvacet_Click();
    void mnudvanact_Click();
    void mnuzmenbarvu_Click();
    void mnuzpethlavni_Click() { ReturnToMainWindow(); }

    void WriteFormat(std::string_view fileName, int number);
    void ReturnToMainWindow();
};

}  // namespace shell
