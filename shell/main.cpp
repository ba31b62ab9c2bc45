#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "shell/Installation.h"
#include "shell/Morak.h"
#include "shell/NoticeScreens.h"
#include "shell/StartOptions.h"
#include "ui/dos/DosError.h"
#include "ui/dos/FileSystem.h"
#include "ui/dos/HostSetup.h"
#include "ui/forms/Application.h"
#include "ui/terminal/Console.h"
#include "ui/terminal/NcursesBackend.h"
#include "ui/terminal/TerminalCheck.h"

namespace {

// Exit statuses besides the program's own: 1 when it cannot start or a failure ends it, 2 for a
// command line it does not understand.
constexpr int kCannotStart = 1;
constexpr int kBadCommandLine = 2;

int refuse(const std::string& reason) {
    std::fprintf(stderr, "morak: %s\nTry 'morak --help'.\n", reason.c_str());
    return kBadCommandLine;
}

int cannotStart(const std::string& reason) {
    std::fprintf(stderr, "morak: %s\n", reason.c_str());
    return kCannotStart;
}

// Where a new installation's files and the archivers lie: beside the program, in the layout
// of an installed tree, which the build tree repeats (bin/morak, share/morak/).
shell::InstallationSource installationSource() {
    const std::filesystem::path bin = dos::programDirectory();
    return shell::InstallationSource{(bin / MORAK_DATA_FROM_BIN).lexically_normal(), bin};
}

std::filesystem::path workingDirectory() {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path("/") : cwd;
}

int run(const shell::StartPlace& place) {
    dos::FileSystem fs(place.drives, place.hostCwd);
    ui::NcursesBackend backend;
    ui::Application app(backend);
    backend.setQuitWhileTooSmall([&app] { shell::ShowExitScreen(app.console()); });
    shell::Morak morak(app, fs);
    try {
        morak.Run();
    } catch (const ui::ProgramExit& exit) {
        backend.finish(app.screen());
        return exit.status;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const shell::StartOptions options =
        shell::ParseStartOptions(std::vector<std::string_view>(argv + 1, argv + argc));
    switch (options.action) {
        case shell::StartOptions::Action::help:
            std::fputs(shell::UsageText().c_str(), stdout);
            return 0;
        case shell::StartOptions::Action::version:
            std::puts("morak " MORAK_VERSION);
            return 0;
        case shell::StartOptions::Action::refuse:
            return refuse(options.refusal);
        case shell::StartOptions::Action::run:
            break;
    }
    dos::DriveMap drives = dos::DriveMap::fromEnvironment();
    for (const std::string& value : options.drives) {
        if (!drives.parseOption(value)) {
            return refuse("bad drive mapping '" + value + "' (want X=DIR)");
        }
    }
    try {
        // Before anything is made or drawn: a terminal that cannot show the screen is said so.
        ui::requireUsableTerminal();
        const shell::StartPlace place =
            shell::ChooseStartPlace(std::move(drives), workingDirectory(), installationSource());
        if (!place.notice.empty()) {
            std::fprintf(stderr, "%s\n", place.notice.c_str());
        }
        return run(place);
    } catch (const ui::TerminalUnusable& e) {
        return cannotStart(e.what());
    } catch (const shell::InstallationError& e) {
        return cannotStart(e.what());
    } catch (const std::exception& e) {
        return cannotStart(dos::errorTextOf(e));
    }
}
