#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "shell/Morak.h"
#include "ui/dos/FileSystem.h"
#include "ui/forms/Application.h"
#include "ui/terminal/HeadlessBackend.h"

// A fresh installation on a temporary drive C with the program started on the headless
// terminal, for the window benchmarks.
class BenchInstallation {
public:
    BenchInstallation() {
        namespace fsys = std::filesystem;
        std::string pattern = (fsys::temp_directory_path() / "morak-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary directory");
        }
        root_ = pattern;
        cwd_ = root_ / "MORAK";
        fsys::create_directories(cwd_);
        for (const char* archiver : {"PKZIP.EXE", "PKUNZIP.EXE"}) {
            std::ofstream(root_ / archiver) << "";
        }
        for (const auto& entry : fsys::directory_iterator(MORAK_INSTALL_DIR)) {
            if (entry.is_regular_file()) {
                fsys::copy_file(entry.path(), cwd_ / entry.path().filename());
            }
        }
        dos::DriveMap drives;
        drives.set('C', root_);
        fs_ = std::make_unique<dos::FileSystem>(drives, cwd_);
    }
    ~BenchInstallation() {
        morak.reset();
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(cwd_ / name, std::ios::binary) << bytes;
    }

    void start() {
        app = std::make_unique<ui::Application>(term);
        morak = std::make_unique<shell::Morak>(*app, *fs_);
        morak->frmSkupiny.load();
        morak->frmSkupiny.show();
        app->refresh();
    }

    ui::HeadlessBackend term;
    std::unique_ptr<ui::Application> app;
    std::unique_ptr<shell::Morak> morak;

private:
    std::filesystem::path root_, cwd_;
    std::unique_ptr<dos::FileSystem> fs_;
};
