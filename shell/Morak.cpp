#include "shell/Morak.h"

#include "catalog/Recovery.h"

namespace shell {

Morak::Morak(ui::Application& app, const dos::FileSystem& fs)
    : frmSkupiny(app, fs),
      FrmNastaveni(app, fs),
      frmSoubory(app, fs),
      FrmLokalita(app, fs),
      FrmAdresar(app, fs),
      frmHledat(app, fs, frmSoubory),
      frmControlPanel(app, fs),
      app_(app),
      fs_(fs) {}

// What an earlier run left halfway (a kill -9, a power cut) is mended before anything is shown.
void Morak::Run() {
    (void)catalog::RecoverCatalogue(fs_);
    frmSkupiny.load();
    frmSkupiny.show();
    app_.run();
}

}  // namespace shell
