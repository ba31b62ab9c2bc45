#include "shell/Morak.h"

#include "catalog/Recovery.h"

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
      helpers_(helpers) {}

// What an earlier run left halfway (a kill -9, a power cut) is mended before anything is shown.
void Morak::Run() {
    (void)catalog::RecoverCatalogue(fs_, helpers_);
    frmSkupiny.load();
    frmSkupiny.show();
    app_.run();
}

}  // namespace shell
