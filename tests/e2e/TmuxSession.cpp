/*
 * Drives a program inside a tmux server of its own and reads back what its terminal shows. The
 * constructor starts the server and wraps the command in a small shell script that records the
 * exit status in a file and then sets the pane's title. Keys, text and resizing go in through
 * tmux(), which runs one client a call; text(), styled() and format() come back the same way.
 * Waiting is polling: the waitFor functions hand waitUntil a condition and a limit. The end is
 * seen through the status file and the title, since the pane itself lives on until the destructor
 * kills the server.
 */
#include "tests/e2e/TmuxSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "tests/e2e/Run.h"

namespace e2e {

namespace {

constexpr std::string_view target = "e2e";
// The pane's title once the program has ended (see the class).
constexpr std::string_view endTitle = "morak-e2e: the program ended";
constexpr std::chrono::milliseconds pollEvery{20};

// The tmux client and so its server see only this: nothing of the test's own terminal or of
// an enclosing tmux leaks into the pane.
std::vector<std::string> cleanEnvironment() {
    // The UTF-8 locale is what lets tmux print captured characters beyond ASCII unchanged.
    return {pathVariable(), "LANG=C.UTF-8"};
}

// Every process under `root` (itself included), read from /proc: pid and name.
std::vector<std::pair<pid_t, std::string>> processTree(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    std::map<pid_t, std::string> names;
    std::error_code ignored;
    // With the error code, a /proc that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string pidName = entry.path().filename().string();
        if (pidName.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process may end between the listing and this read; it is then left out.
        if (!std::getline(stat, line)) {
            continue;
        }
        // pid (name) state ppid ...: the name may hold blanks and parentheses.
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        const pid_t pid = std::atoi(line.c_str());
        // Counting from the last parenthesis, "42 (a) b) S 7" gives the name "a) b" and a rest of
        // "S 7", so the parent is 7.
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        names[pid] = line.substr(open + 1, close - open - 1);
        children[parent].push_back(pid);
    }
    // The walk starts only after all of /proc is read, since a child may be listed before its
    // parent. A process enters the tree before its descendants, so a search by name meets an outer
    // match before one nested in it.
    std::vector<std::pair<pid_t, std::string>> tree;
    std::vector<pid_t> todo = {root};
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        tree.emplace_back(pid, names[pid]);
        todo.insert(todo.end(), children[pid].begin(), children[pid].end());
    }
    return tree;
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') {
        s.pop_back();
    }
    return s;
}

}  // namespace

bool TmuxSession::available() {
    return runProgram({"tmux", "-V"}, cleanEnvironment()).status == 0;
}

// files_ must be declared before socket_ in the class: members are initialised in declaration
// order, and the socket's path is built from it.
TmuxSession::TmuxSession(const TmuxOptions& options)
    : socket_((files_.path() / "tmux").string()),
      environment_(cleanEnvironment()),
      rows_(options.rows),
      cols_(options.cols) {
    // One client call carries the whole chain, each ";" argument separating two tmux commands. The
    // options come before new-session so that the pane is created with them.
    std::vector<std::string> args = {"start-server",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "status",
                                     "off",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "remain-on-exit",
                                     "on",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "remain-on-exit-format",
                                     "",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "default-terminal",
                                     options.term,
                                     ";",
                                     "set-option",
                                     "-g",
                                     "escape-time",
                                     "0",
                                     ";",
                                     "new-session",
                                     "-d",
                                     "-s",
                                     std::string(target),
                                     "-x",
                                     std::to_string(cols_),
                                     "-y",
                                     std::to_string(rows_)};
    // These options belong to new-session and must precede "sh", where the pane's own command
    // begins.
    if (!options.workingDirectory.empty()) {
        args.insert(args.end(), {"-c", options.workingDirectory});
    }
    for (const auto& [name, value] : options.environment) {
        args.insert(args.end(), {"-e", name + "=" + value});
    }
    // The echo must come directly after the program, or $? would be another command's status. The
    // title follows the status file, and sleep then keeps the terminal open so the last screen can
    // still be read.
    const std::string afterTheProgram = "echo $? > \"$status\"; printf '\\033]2;" +
                                        std::string(endTitle) + "\\033\\\\'; exec sleep infinity";
    // The second "sh" becomes $0 and the status file $1; after the shift, "$@" is the command with
    // its words intact, blanks included.
    args.insert(args.end(), {"sh", "-c", "status=$1; shift; \"$@\"; " + afterTheProgram, "sh",
                             statusFile().string()});
    args.insert(args.end(), options.command.begin(), options.command.end());
    tmux(args);
}

TmuxSession::~TmuxSession() {
    // A failing status is accepted here, because an exception leaving a destructor would end the
    // test program.
    tmux({"kill-server"}, false);
}

std::string TmuxSession::tmux(std::vector<std::string> args, bool mustSucceed) {
    args.insert(args.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
    const RunResult result = runProgram(args, environment_);
    if (mustSucceed && result.status != 0) {
        // Five words were put in front, so args[5] is the tmux command's name; callers must pass
        // at least one argument.
        throw std::runtime_error("tmux " + args[5] + " failed: " + result.output);
    }
    return result.output;
}

void TmuxSession::keys(std::initializer_list<std::string_view> names) {
    std::vector<std::string> args = {"send-keys", "-t", std::string(target)};
    args.insert(args.end(), names.begin(), names.end());
    tmux(args);
}

void TmuxSession::type(std::string_view text) {
    // With -l the text goes as characters, so "Enter" is five letters here but a key in keys();
    // "--" lets the text begin with a dash.
    tmux({"send-keys", "-t", std::string(target), "-l", "--", std::string(text)});
}

void TmuxSession::paste(std::string_view text) {
    const std::filesystem::path file = files_.path() / "pasted";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // tmux loads it.
    std::ofstream(file, std::ios::binary) << text;
    tmux({"load-buffer", "-b", "pasted", file.string()});
    tmux({"paste-buffer", "-p", "-d", "-b", "pasted", "-t", std::string(target)});
}

void TmuxSession::resize(int cols, int rows) {
    tmux({"resize-window", "-t", std::string(target), "-x", std::to_string(cols), "-y",
          std::to_string(rows)});
    // Set only once tmux has succeeded, as text() and styled() take the screen's size from these.
    rows_ = rows;
    cols_ = cols;
}

std::vector<std::string> TmuxSession::text() {
    std::istringstream captured(tmux({"capture-pane", "-p", "-t", std::string(target)}));
    std::vector<std::string> rows;
    for (std::string line;
         rows.size() < static_cast<std::size_t>(rows_) && std::getline(captured, line);) {
        rows.push_back(trimRight(line));
    }
    // Callers may index every row up to rows_: a longer capture is cut off and a shorter one
    // filled with empty strings.
    rows.resize(static_cast<std::size_t>(rows_));
    return rows;
}

StyledScreen TmuxSession::styled() {
    // -N keeps trailing blanks, which may carry a background colour.
    return StyledScreen(tmux({"capture-pane", "-p", "-e", "-N", "-t", std::string(target)}), rows_,
                        cols_);
}

std::string TmuxSession::dump() {
    std::string out;
    const std::vector<std::string> rows = text();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += (i + 1 < 10 ? " " : "") + std::to_string(i + 1) + "|" + rows[i] + "\n";
    }
    return out;
}

::testing::AssertionResult TmuxSession::waitUntil(const std::function<bool()>& condition,
                                                  std::string_view what,
                                                  std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The condition is tested before the clock, so even a limit of zero gives it one try.
        if (condition()) {
            return ::testing::AssertionSuccess();
        }
        if (std::chrono::steady_clock::now() >= end) {
            return ::testing::AssertionFailure()
                   << "waited " << limit.count() << " ms for " << what << "; the screen:\n"
                   << dump();
        }
        std::this_thread::sleep_for(pollEvery);
    }
}

::testing::AssertionResult TmuxSession::waitForText(std::string_view wanted,
                                                    std::chrono::milliseconds limit) {
    return waitUntil(
        [&] {
            for (const std::string& row : text()) {
                // The match is within one trimmed row: text wrapped onto a second row is not
                // found, nor are blanks wanted at a row's end.
                if (row.find(wanted) != std::string::npos) {
                    return true;
                }
            }
            return false;
        },
        "\"" + std::string(wanted) + "\"", limit);
}

::testing::AssertionResult TmuxSession::waitForEnd(std::chrono::milliseconds limit) {
    return waitUntil([&] { return ended(); }, "the program to end", limit);
}

::testing::AssertionResult TmuxSession::waitForCommand(std::string_view name,
                                                       std::chrono::milliseconds limit) {
    return waitUntil([&] { return format("#{pane_current_command}") == name; },
                     "the pane to run " + std::string(name), limit);
}

::testing::AssertionResult TmuxSession::waitForInputRead(std::chrono::milliseconds limit) {
    const std::string tty = format("#{pane_tty}");
    // O_NOCTTY keeps the pane's terminal from becoming the test's controlling terminal.
    const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return ::testing::AssertionFailure() << "cannot open the pane's terminal " << tty;
    }
    ::testing::AssertionResult result = waitUntil(
        [&] {
            int pending = -1;
            // Zero pending bytes mean the input was taken, not that the program has already acted
            // on it. A failing ioctl counts as not yet read.
            return ::ioctl(fd, FIONREAD, &pending) == 0 && pending == 0;
        },
        "the program to read its input", limit);
    ::close(fd);
    return result;
}

bool TmuxSession::ended() {
    // tmux handles the title after everything the program wrote before it, so once it shows, the
    // final screen is complete too.
    return exitStatus().has_value() && format("#{pane_title}") == endTitle;
}

std::optional<int> TmuxSession::exitStatus() {
    std::ifstream file(statusFile());
    int status = -1;
    // The shell creates the file before echo fills it, so an empty file also means no status yet.
    // A program ended by SIGTERM (15) gives 143, the shell's 128 plus the signal.
    if (!(file >> status)) {
        return std::nullopt;
    }
    return status;
}

bool TmuxSession::signalProcess(std::string_view name, int signal) {
    const pid_t panePid = std::atoi(format("#{pane_pid}").c_str());
    // The pane's process is the wrapping shell, so the program is looked for beneath it. Linux
    // cuts these names to 15 characters; a longer name would not match.
    for (const auto& [pid, processName] : processTree(panePid)) {
        if (processName == name) {
            return ::kill(pid, signal) == 0;
        }
    }
    return false;
}

void TmuxSession::recordOutput(const std::filesystem::path& file) {
    // Only output from now on is recorded. With -o, a second call while the pipe is open closes it
    // instead of opening another.
    tmux({"pipe-pane", "-o", "-t", std::string(target), "cat >> '" + file.string() + "'"});
}

std::string TmuxSession::format(std::string_view fmt) {
    std::string value =
        tmux({"display-message", "-p", "-t", std::string(target), std::string(fmt)});
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

}  // namespace e2e
