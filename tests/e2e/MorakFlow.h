#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/TempDir.h"
#include "tests/e2e/TmuxSession.h"
#include "tests/support/HelperDirectory.h"

namespace e2e {

// One user flow of the real program in a real terminal. Each test has a home of its own and a
// fresh demo installation (the project's setup script: drive C with the archivers, C:\MORAK
// with the installation's files and samples), which it may change before starting; the
// program starts in C:\MORAK. Skipped where tmux is missing.
class MorakFlow : public ::testing::Test {
protected:
    void SetUp() override;

    [[nodiscard]] const std::filesystem::path& home() const { return home_; }
    [[nodiscard]] const std::filesystem::path& driveC() const { return driveC_; }
    // Extra variables for the program (MORAK_DRIVE_D=..., MORAK_PATH=...).
    void setEnvironment(std::string name, std::string value);

    // The program as the pane's own command: its exit status can be read when it ends.
    TmuxSession& startMorak(std::vector<std::string> arguments = {});
    // The program installed in a prefix of the test's own, whose helpers the test may replace
    // with stand-ins: startMorak runs it from then on.
    [[nodiscard]] const support::HelperDirectory& ownHelpers();
    // An interactive shell in the pane (prompt "$ "), for what happens after the program.
    TmuxSession& startShell();
    // Any command in the pane (env TERM=dumb morak, say).
    TmuxSession& startCommand(std::vector<std::string> command) {
        return start(std::move(command));
    }
    // The command line that starts the program from the shell.
    [[nodiscard]] static std::string morakCommand();

    // The demo's group GAMES: its files, the members ukaz lists, and the program started and
    // brought to its files window, which holds HANOI.PAS and GUESS.C.
    [[nodiscard]] std::filesystem::path games(const char* extension) const;
    [[nodiscard]] std::string membersOfGames() const;
    TmuxSession& openGames();
    // From the files window of GAMES: Add new, TETRIS.C of C:\MORAK, its header, and Yes to
    // writing it.
    static void addTetris(TmuxSession& tmux);

private:
    TempDir temp_;
    std::filesystem::path home_;
    std::filesystem::path driveC_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::unique_ptr<TmuxSession> session_;
    std::unique_ptr<support::ProgramCopy> installed_;
    TmuxSession& start(std::vector<std::string> command);
};

}  // namespace e2e
