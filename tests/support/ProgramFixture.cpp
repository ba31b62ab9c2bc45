/*
 * Runs the program inside the test process, on a temporary installation and a terminal fed from a
 * script. SetUp prepares the drive and the file system but builds no program; start() does that,
 * or run() when no program exists yet.
 */
#include "tests/support/ProgramFixture.h"

#include "tests/support/HostPath.h"
#include "ui/console/Console.h"

namespace shell::testing {

namespace fsys = std::filesystem;

void ProgramTest::SetUp() {
    // Nothing of the host's is found for an archiver, should anything look.
    support::KeepArchiversOffThePath();
    root = install.root();
    cwd = install.cwd();
    fs = std::make_unique<dos::FileSystem>(install.drives(), cwd);
}

void ProgramTest::TearDown() {
    // The reverse of the order in start(): morak was built on *app, so it goes before it.
    morak.reset();
    app.reset();
}

void ProgramTest::start() {
    morak.reset();
    app.reset();
    app = std::make_unique<ui::Application>(term);
    morak = std::make_unique<Morak>(*app, *fs, helpers());
    morak->frmSkupiny.load();
    morak->frmSkupiny.show();
    app->refresh();
}

bool ProgramTest::run() {
    try {
        // A program that is already there is kept, so a second run() carries on from where the
        // first one stopped.
        if (!app) {
            start();
        }
        while (!term.scriptDone()) {
            app->step(-1);
        }
        // Still inside the try, so an exit raised by these last events counts as the program's end
        // too.
        app->doEvents();
    } catch (const ui::ProgramExit&) {
        return true;
    }
    return false;
}

fsys::path ProgramTest::hostPath(std::string_view name) const {
    return install.hostPath(name);
}

void ProgramTest::writeFile(std::string_view name, std::string_view bytes) const {
    install.writeFile(name, bytes);
}

std::string ProgramTest::readFile(std::string_view name) const {
    return install.readFile(name);
}

void ProgramTest::removeFile(std::string_view name) const {
    fsys::remove(hostPath(name));
}

std::string ProgramTest::text(int row, int col, int width) const {
    return ui::testing::bytesAt(term, row, col, width);
}

std::string ProgramTest::fg(int row, int col, int width) const {
    return ui::testing::fgAt(term, row, col, width);
}

std::string ProgramTest::bg(int row, int col, int width) const {
    return ui::testing::bgAt(term, row, col, width);
}

}  // namespace shell::testing
