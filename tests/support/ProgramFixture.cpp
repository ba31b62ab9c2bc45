#include "tests/support/ProgramFixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "ui/terminal/Console.h"

namespace shell::testing {

namespace fsys = std::filesystem;

void ProgramTest::SetUp() {
    std::string pattern = (fsys::temp_directory_path() / "morak-shell-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    cwd = root / "MORAK";
    fsys::create_directories(cwd);
    for (const char* archiver : {"PKZIP.EXE", "PKUNZIP.EXE"}) {
        std::ofstream(root / archiver) << "";
    }
    for (const auto& entry : fsys::directory_iterator(MORAK_INSTALL_DIR)) {
        if (entry.is_regular_file()) {
            fsys::copy_file(entry.path(), cwd / entry.path().filename());
        }
    }
    dos::DriveMap drives;
    drives.set('C', root);
    fs = std::make_unique<dos::FileSystem>(drives, cwd);
}

void ProgramTest::TearDown() {
    morak.reset();
    app.reset();
    std::error_code ignored;
    fsys::remove_all(root, ignored);
}

void ProgramTest::start() {
    morak.reset();
    app.reset();
    app = std::make_unique<ui::Application>(term);
    morak = std::make_unique<Morak>(*app, *fs);
    morak->frmSkupiny.load();
    morak->frmSkupiny.show();
    app->refresh();
}

bool ProgramTest::run() {
    try {
        if (!app) {
            start();
        }
        while (!term.scriptDone()) {
            app->step(-1);
        }
        app->doEvents();
    } catch (const ui::ProgramExit&) {
        return true;
    }
    return false;
}

fsys::path ProgramTest::hostPath(std::string_view name) const { return cwd / name; }

void ProgramTest::writeFile(std::string_view name, std::string_view bytes) const {
    std::ofstream out(hostPath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ProgramTest::readFile(std::string_view name) const {
    std::ifstream in(hostPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ProgramTest::removeFile(std::string_view name) const { fsys::remove(hostPath(name)); }

std::string ProgramTest::text(int row, int col, int width) const {
    return term.bytes(row).substr(col, width);
}

std::string ProgramTest::fg(int row, int col, int width) const {
    return term.fg(row).substr(col, width);
}

std::string ProgramTest::bg(int row, int col, int width) const {
    return term.bg(row).substr(col, width);
}

}  // namespace shell::testing
