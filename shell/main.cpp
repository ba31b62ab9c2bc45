#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "catalog/Helpers.h"
#include "cli/CommandLockWait.h"
#include "cli/Commands.h"
#include "cli/LocaleText.h"
#include "cli/Output.h"
#include "dos/DosError.h"
#include "dos/FileSystem.h"
#include "dos/HostSetup.h"
#include "operations/WorkingBox.h"
#include "shell/Installation.h"
#include "shell/Morak.h"
#include "shell/NoticeScreens.h"
#include "shell/StartOptions.h"
#include "ui/console/Console.h"
#include "ui/console/Termination.h"
#include "ui/forms/Application.h"
#include "ui/terminal/NcursesBackend.h"
#include "ui/terminal/TerminalCheck.h"

namespace {

// Exit statuses besides the program's own: 1 when it cannot start or a failure ends it, 2 for a
// command line it does not understand.
constexpr int kCannotStart = 1;
constexpr int kBadCommandLine = 2;

constexpr const char* kVersionText = "morak " MORAK_VERSION
                                     "\n"
                                     "Copyright (c) 2026 MORAK authors\n"
                                     "MIT License. This is free software; there is NO WARRANTY.\n";

int refuse(const std::string& reason) {
    std::fprintf(stderr, "morak: %s\nTry 'morak --help'.\n", reason.c_str());
    return kBadCommandLine;
}

int cannotStart(const std::string& reason) {
    std::fprintf(stderr, "morak: %s\n", reason.c_str());
    return kCannotStart;
}

// Where a new installation's files and the archivers lie, from the program's own directory in
// the layout of an installed tree, which the build tree repeats (bin/morak, libexec/morak/,
// share/morak/). Those archivers are the only ones the program runs.
shell::InstallationSource installationSource() {
    const std::filesystem::path bin = dos::programDirectory();
    return shell::InstallationSource{(bin / MORAK_DATA_FROM_BIN).lexically_normal(),
                                     (bin / MORAK_HELPERS_FROM_BIN).lexically_normal()};
}

std::filesystem::path workingDirectory() {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path("/") : cwd;
}

// Help and version on standard output, in the locale's character set; a failure to write them
// is said.
int answer(std::string_view text) {
    const cli::LocaleText locale = cli::LocaleText::FromEnvironment();
    cli::FdOutput out(STDOUT_FILENO, locale);
    cli::FdOutput err(STDERR_FILENO, locale);
    out << text;
    return cli::StatusOnceWritten(0, out, err, "morak");
}

// A command of the command line, on the catalogue the windows would use: the place is chosen
// only once the command asks for it (its --help needs none). Its text comes and goes in the
// locale's character set.
int runCommand(const std::vector<std::string>& words, dos::DriveMap drives,
               const shell::InstallationSource& source) {
    const cli::LocaleText locale = cli::LocaleText::FromEnvironment();
    cli::FdOutput out(STDOUT_FILENO, locale);
    cli::FdOutput err(STDERR_FILENO, locale);
    cli::CommandLockWait lockWait(err);
    std::optional<dos::FileSystem> fs;
    const auto catalogue = [&]() -> const dos::FileSystem& {
        if (!fs) {
            const shell::StartPlace place =
                shell::ChooseStartPlace(std::move(drives), workingDirectory(), source);
            if (!place.notice.empty()) {
                err << locale.shown(place.notice) << "\n";
            }
            dos::FileSystem chosen(place.drives, place.hostCwd);
            // The windows show "CIT file not found" in such a directory; a command would
            // report or make thirty groups' files in a directory that is no catalogue.
            if (!chosen.fileExists("SKUPINY.CIT")) {
                throw shell::InstallationError("no catalogue in " + place.hostCwd.string() +
                                               " (no SKUPINY.CIT)");
            }
            fs.emplace(std::move(chosen));
            fs->setLockWait(&lockWait);
        }
        return *fs;
    };
    try {
        // Paths typed after the command are the shell's: none are read from "/" when the
        // working directory has gone.
        std::error_code ec;
        const std::filesystem::path shellDirectory = std::filesystem::current_path(ec);
        return cli::Run(words, catalogue, catalog::Helpers{source.archivers}, out, err,
                        ec ? std::filesystem::path() : shellDirectory);
    } catch (const shell::InstallationError& e) {
        // Host paths in it: the locale's bytes.
        err << "morak: " << locale.shown(e.what()) << "\n";
    } catch (const std::exception& e) {
        err << "morak: " << locale.shown(dos::errorTextOf(e)) << "\n";
    }
    return kCannotStart;
}

int run(const shell::StartPlace& place, const catalog::Helpers& helpers) {
    int signal = 0;
    {
        dos::FileSystem fs(place.drives, place.hostCwd);
        ui::NcursesBackend backend;
        ui::Application app(backend);
        catalog::LockWaitBox lockWait(app.console());
        fs.setLockWait(&lockWait);
        backend.setQuitWhileTooSmall([&app] { shell::ShowExitScreen(app.console()); });
        shell::Morak morak(app, fs, helpers);
        try {
            morak.Run();
        } catch (const ui::ProgramExit& exit) {
            backend.finish(app.screen());
            return exit.status;
        } catch (const ui::Terminated& end) {
            signal = end.signal;  // everything on the way out is undone; the terminal next
        }
    }
    ui::EndBySignal(signal);
}

}  // namespace

int main(int argc, char** argv) {
    const shell::StartOptions options =
        shell::ParseStartOptions(std::vector<std::string_view>(argv + 1, argv + argc));
    switch (options.action) {
        case shell::StartOptions::Action::help:
            return answer(shell::UsageText(cli::CommandsHelp()));
        case shell::StartOptions::Action::version:
            return answer(kVersionText);
        case shell::StartOptions::Action::refuse:
            return refuse(options.refusal);
        case shell::StartOptions::Action::run:
        case shell::StartOptions::Action::command:
            break;
    }
    dos::DriveMap drives = dos::DriveMap::fromEnvironment();
    for (const std::string& value : options.drives) {
        if (!drives.parseOption(value)) {
            return refuse("bad drive mapping '" + value + "' (want X=DIR)");
        }
    }
    if (options.action == shell::StartOptions::Action::command) {
        return runCommand(options.command, std::move(drives), installationSource());
    }
    try {
        // Before anything is made or drawn: a terminal that cannot show the screen is said so.
        ui::requireUsableTerminal();
        const shell::InstallationSource source = installationSource();
        const shell::StartPlace place =
            shell::ChooseStartPlace(std::move(drives), workingDirectory(), source);
        if (!place.notice.empty()) {
            std::fprintf(stderr, "%s\n", place.notice.c_str());
        }
        return run(place, catalog::Helpers{source.archivers});
    } catch (const ui::TerminalUnusable& e) {
        return cannotStart(e.what());
    } catch (const shell::InstallationError& e) {
        return cannotStart(e.what());
    } catch (const std::exception& e) {
        return cannotStart(dos::errorTextOf(e));
    }
}
