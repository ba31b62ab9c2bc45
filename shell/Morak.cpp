#include "shell/Morak.h"

#include "files/Selection.h"
#include "shell/TerminalTitle.h"
#include "store/Recovery.h"
#include "ui/forms/MessageBox.h"

namespace shell {

Morak::Morak(ui::Application& app, const dos::FileSystem& fs, const catalog::Helpers& helpers)
    : frmSkupiny(app, fs),
      FrmNastaveni(app, fs),
      frmSoubory(app, fs, helpers),
      FrmLokalita(app, fs, helpers),
      FrmAdresar(app, fs, helpers),
      frmHledat(app, fs, frmSoubory),
      frmControlPanel(app, fs),
      app_(app),
      fs_(fs),
      helpers_(helpers) {
    app.setTitleOf([&app](const ui::Window& active) {
        return WindowTitle(active.name(), active.caption(), files::CurrentGroup(app));
    });
}

// What an earlier run left halfway (a kill -9, a power cut) is mended before anything is shown;
// what the user must know of it (a file of theirs kept under another name) is said over the
// main window.
void Morak::Run() {
    const store::CatalogueRecovery recovery = store::RecoverCatalogue(fs_);
    frmSkupiny.load();
    frmSkupiny.show();
    for (const std::string& notice : recovery.notices) {
        (void)ui::MsgBox(app_, notice, ui::MsgBoxButtons::ok, "MORAK");
    }
    app_.run();
}

}  // namespace shell
