#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/StyledScreen.h"
#include "tests/e2e/TempDir.h"

namespace e2e {

struct TmuxOptions {
    // The pane's program and its arguments, run directly (no shell).
    std::vector<std::string> command;
    // What the program finds in its environment besides PATH, LANG and TERM.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string workingDirectory;  // empty: the test's own
    int cols = 80;
    int rows = 25;
    std::string term = "tmux-256color";
};

// A real terminal for the real binary: a detached tmux session on a server of its own (its
// socket in the session's own temporary directory, so nothing is left behind), whose
// one pane runs the program and stays when it ends, so its last screen and exit status can
// be read. The server goes with the session.
//
// tmux itself sometimes never learns the exit status of a program that ends quickly (the pane
// is dead, #{pane_dead_status} stays empty), so a small sh runs the program and writes its
// status into a file of the session's own: a shell's status, 128 + n after signal n. Nor does
// tmux (3.3) draw what it had not yet read of a pane whose process has ended, so the sh then
// stays, after setting the pane's title: tmux handles a pane's output in order, and once the
// title reads so, everything the program wrote is on the screen.
class TmuxSession {
public:
    static constexpr std::chrono::milliseconds defaultLimit{5000};

    // construction
    [[nodiscard]] static bool available();
    explicit TmuxSession(const TmuxOptions& options);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // input
    // Named keys as tmux knows them: "Escape", "Enter", "Down", "F10", "M-s", "C-c".
    void keys(std::initializer_list<std::string_view> names);
    // Characters typed as they are.
    void type(std::string_view text);
    // Text pasted as a terminal pastes it (its line ends as CR), marked as pasted when the
    // program asked for that (bracketed paste).
    void paste(std::string_view text);
    void resize(int cols, int rows);

    // what the pane shows (rows from 1)
    // Every row as UTF-8 without trailing blanks; always rows() of them.
    [[nodiscard]] std::vector<std::string> text();
    [[nodiscard]] std::string row(int row) { return text().at(static_cast<std::size_t>(row - 1)); }
    [[nodiscard]] StyledScreen styled();
    // The rows numbered, for failure messages.
    [[nodiscard]] std::string dump();

    // waiting: each polls every 20 ms and fails after the limit with the last screen
    [[nodiscard]] ::testing::AssertionResult waitForText(
        std::string_view wanted, std::chrono::milliseconds limit = defaultLimit);
    // Until the program has ended and all it wrote is on the screen.
    [[nodiscard]] ::testing::AssertionResult waitForEnd(
        std::chrono::milliseconds limit = defaultLimit);
    // Until the pane's foreground program is `name` (the shell again, after a program ended).
    [[nodiscard]] ::testing::AssertionResult waitForCommand(
        std::string_view name, std::chrono::milliseconds limit = defaultLimit);
    // Until the program has read everything typed into the pane (its terminal's input queue is
    // empty): for input whose effect cannot be seen.
    [[nodiscard]] ::testing::AssertionResult waitForInputRead(
        std::chrono::milliseconds limit = defaultLimit);
    [[nodiscard]] ::testing::AssertionResult waitUntil(
        const std::function<bool()>& condition, std::string_view what,
        std::chrono::milliseconds limit = defaultLimit);

    // the program
    // Ended, and all it wrote on the screen.
    [[nodiscard]] bool ended();
    // The pane program's exit status once it has ended.
    [[nodiscard]] std::optional<int> exitStatus();
    // Sends a signal to the pane's process of that name (the program under a shell, say);
    // false when there is none.
    bool signalProcess(std::string_view name, int signal);
    // A tmux format of the pane ("#{pane_current_command}", "#{cursor_x}").
    [[nodiscard]] std::string format(std::string_view fmt);
    // From now on every byte the pane's program writes is appended to the file as it was
    // written, before tmux makes a screen of it: for a character set tmux would not show.
    void recordOutput(const std::filesystem::path& file);

private:
    TempDir files_;
    std::string socket_;
    std::vector<std::string> environment_;
    int rows_;
    int cols_;
    [[nodiscard]] std::filesystem::path statusFile() const { return files_.path() / "status"; }
    std::string tmux(std::vector<std::string> args, bool mustSucceed = true);
};

}  // namespace e2e
