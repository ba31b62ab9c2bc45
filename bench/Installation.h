#pragma once

#include <memory>
#include <string>

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "shell/Morak.h"
#include "tests/support/TempInstallation.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"

// The 107 bytes of sample record i: a description, an author and the file name Fi.C.
inline std::string SampleRecord(int i) {
    std::string r = "Sample entry number " + std::to_string(i);
    r.resize(30, ' ');
    r += "Morak Software Works";
    r.resize(55, ' ');
    r += "F" + std::to_string(i) + ".C";
    r.resize(107, ' ');
    return r;
}

// The program started on the headless terminal over a fresh installation, with the build
// tree's archivers, for the window benchmarks.
class BenchInstallation {
public:
    BenchInstallation() {
        fs_ = std::make_unique<dos::FileSystem>(install.drives(), install.cwd());
    }
    ~BenchInstallation() {
        morak.reset();
        app.reset();
    }

    void start() {
        app = std::make_unique<ui::Application>(term);
        morak = std::make_unique<shell::Morak>(*app, *fs_, catalog::Helpers{MORAK_HELPERS_DIR});
        morak->frmSkupiny.load();
        morak->frmSkupiny.show();
        app->refresh();
    }

    support::TempInstallation install;
    ui::HeadlessBackend term;
    std::unique_ptr<ui::Application> app;
    std::unique_ptr<shell::Morak> morak;

private:
    std::unique_ptr<dos::FileSystem> fs_;
};
