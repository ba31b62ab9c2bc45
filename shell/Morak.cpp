#include "shell/Morak.h"

namespace shell {

Morak::Morak(ui::Application& app, const dos::FileSystem& fs)
    : frmSkupiny(app, fs),
      FrmNastaveni(app, fs),
      frmSoubory(app, fs),
      FrmLokalita(app, fs),
      FrmAdresar(app, fs),
      frmHledat(app, fs, frmSoubory),
      frmControlPanel(app, fs),
      app_(app) {}

void Morak::Run() {
    frmSkupiny.load();
    frmSkupiny.show();
    app_.run();
}

}  // namespace shell
