/*
 * Prepares a temporary home and demo installation for each flow test, then runs one command at a
 * time in a tmux pane on them. The start methods all end in start, which reads environment_ at
 * that moment, so variables must be set before it.
 */
#include "tests/e2e/MorakFlow.h"

#include "tests/e2e/Run.h"

namespace e2e {

void MorakFlow::SetUp() {
    // The skip returns from SetUp, and gtest then leaves out the test body.
    if (!TmuxSession::available()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    home_ = temp_.path() / "home";
    std::filesystem::create_directories(home_);
    const std::filesystem::path demo = temp_.path() / "demo";
    const RunResult setup =
        runProgram({"bash", MORAK_SETUP_SCRIPT, demo.string()},
                   {pathVariable(), "MORAK_HELPERS=" + std::string(MORAK_HELPERS_DIR)});
    ASSERT_EQ(setup.status, 0) << setup.output;
    driveC_ = demo / "drive_c";
    environment_ = {{"HOME", home_.string()}, {"MORAK_DRIVE_C", driveC_.string()}};
}

void MorakFlow::setEnvironment(std::string name, std::string value) {
    environment_.emplace_back(std::move(name), std::move(value));
}

std::filesystem::path MorakFlow::games(const char* extension) const {
    return driveC() / "MORAK" / (std::string("HRY.") + extension);
}

std::string MorakFlow::membersOfGames() const {
    return runProgram({UKAZ_BINARY, games("ZIP").string()}, {}).output;
}

TmuxSession& MorakFlow::openGames() {
    TmuxSession& tmux = startMorak();
    // EXPECT, since ASSERT returns without a value and cannot stand in a function returning a
    // reference.
    EXPECT_TRUE(tmux.waitForText("<KeyPress>"));
    tmux.type("G");
    tmux.keys({"Enter"});
    EXPECT_TRUE(tmux.waitForText("Filename"));
    EXPECT_TRUE(tmux.waitForText("GUESS.C"));
    return tmux;
}

void MorakFlow::addTetris(TmuxSession& tmux) {
    tmux.keys({"Tab", "Enter"});  // Add new
    ASSERT_TRUE(tmux.waitForText("File to be added to MORAK:"));
    tmux.keys({"Tab", "Tab"});
    tmux.type("TE");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitForText("Description    .........."));
    for (const char* text : {"Tetris", "A. Pajitnov", "", "1984", "C", "Moscow"}) {
        tmux.type(text);
        tmux.keys({"Enter"});
    }
    ASSERT_TRUE(tmux.waitForText("Write the header and add the file to MORAK?"));
    // Returns without waiting for the answer to take effect, so the caller must wait for the next
    // screen.
    tmux.type("y");
}

std::string MorakFlow::morakCommand() {
    return MORAK_BINARY;
}

const support::HelperDirectory& MorakFlow::ownHelpers() {
    // Made on the first call only; later calls return the same copy's helpers.
    if (!installed_) {
        installed_ = std::make_unique<support::ProgramCopy>();
    }
    return installed_->helpers();
}

TmuxSession& MorakFlow::startMorak(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     installed_ ? installed_->program().string() : morakCommand());
    return start(std::move(arguments));
}

TmuxSession& MorakFlow::startShell() {
    // These stay in environment_ for later starts too. The bash options skip startup files that
    // could change the prompt.
    setEnvironment("PS1", "$ ");
    setEnvironment("HISTFILE", "/dev/null");
    return start({"bash", "--norc", "--noprofile"});
}

TmuxSession& MorakFlow::start(std::vector<std::string> command) {
    TmuxOptions options;
    options.command = std::move(command);
    options.environment = environment_;
    options.workingDirectory = (driveC_ / "MORAK").string();
    // A second call destroys the earlier session once the new one is built, so references returned
    // before become invalid.
    session_ = std::make_unique<TmuxSession>(options);
    return *session_;
}

}  // namespace e2e
