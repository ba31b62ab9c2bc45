#include "ui/dos/CommandShell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dos/DosError.h"
#include "ui/dos/Fd.h"

extern char** environ;

// Running a program the way the DOS shell would, with none of a Unix shell in between: the
// words of the command line reach the program as its arguments, byte for byte.

namespace dos {

namespace {

class SpawnActions {
public:
    SpawnActions() { check(::posix_spawn_file_actions_init(&actions_)); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }

    void dup2(int fd, int to) { check(::posix_spawn_file_actions_adddup2(&actions_, fd, to)); }
    void chdir(const char* dir) { check(::posix_spawn_file_actions_addchdir_np(&actions_, dir)); }
    void closeFrom(int fd) { check(::posix_spawn_file_actions_addclosefrom_np(&actions_, fd)); }
    [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &actions_; }

    static void check(int err) {
        if (err != 0) {
            throwErrno(err);
        }
    }

private:
    posix_spawn_file_actions_t actions_;
};

// The child starts with every signal at its default and none blocked, whatever the terminal
// front end has set up for itself.
class SpawnAttributes {
public:
    SpawnAttributes() {
        SpawnActions::check(::posix_spawnattr_init(&attr_));
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        SpawnActions::check(::posix_spawnattr_setsigdefault(&attr_, &all));
        SpawnActions::check(::posix_spawnattr_setsigmask(&attr_, &none));
        SpawnActions::check(
            ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }

    [[nodiscard]] const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

// Our environment with the drive map in place of whatever drive variables it held.
[[nodiscard]] std::vector<std::string> childEnvironment(const DriveMap& drives) {
    std::vector<std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with("MORAK_DRIVE_")) {
            env.emplace_back(*entry);
        }
    }
    for (std::string& entry : drives.environment()) {
        env.push_back(std::move(entry));
    }
    return env;
}

[[nodiscard]] std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

[[nodiscard]] int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throwErrno(errno);
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return status;
}

// Where the child's output goes. A redirection file this run creates is removed again when
// the program cannot be started, so a failed command leaves nothing behind.
struct Output {
    Fd fd;
    std::filesystem::path created;

    void discard() const {
        if (!created.empty()) {
            ::unlink(created.c_str());
        }
    }
};

[[nodiscard]] Output openOutput(const FileSystem& fs, const std::string& redirectTo) {
    if (redirectTo.empty()) {
        return Output{openHost("/dev/null", O_WRONLY), {}};
    }
    std::filesystem::path host = fs.toHost(redirectTo);
    try {
        return Output{openHost(host.c_str(), O_WRONLY | O_CREAT | O_EXCL), host};
    } catch (const DosError& e) {
        if (e.code() != ErrorCode::FileAlreadyExists) {
            throw;
        }
    }
    // An existing list file is emptied only when it is a file: a FIFO there would hold the
    // shell until someone read it.
    return Output{openRegular(host.c_str(), O_WRONLY | O_TRUNC), {}};
}

[[nodiscard]] pid_t spawn(const std::filesystem::path& program, const CommandLine& command,
                          int input, int output, const std::filesystem::path& workDir,
                          const DriveMap& drives) {
    SpawnActions actions;
    actions.dup2(input, STDIN_FILENO);
    actions.dup2(output, STDOUT_FILENO);
    actions.dup2(output, STDERR_FILENO);
    // Nothing else of ours reaches the child, even a descriptor someone opened without
    // close-on-exec (the terminal's, a library's).
    actions.closeFrom(STDERR_FILENO + 1);
    actions.chdir(workDir.c_str());
    SpawnAttributes attributes;

    std::vector<std::string> args{command.program};
    args.insert(args.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::string> env = childEnvironment(drives);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    pid_t pid = 0;
    if (int err = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(),
                                envp.data());
        err != 0) {
        throwErrno(err);
    }
    return pid;
}

}  // namespace

int runCommand(const FileSystem& fs, std::string_view commandLine, const ProgramSearch& search) {
    return runCommand(fs, parseCommandLine(commandLine), search);
}

int runCommand(const FileSystem& fs, const CommandLine& command) {
    return runCommand(fs, command, ProgramSearch::fromEnvironment());
}

int runCommand(const FileSystem& fs, const CommandLine& command, const ProgramSearch& search) {
    const std::filesystem::path program = findProgram(fs, command.program, search);
    const std::filesystem::path workDir = fs.toHost(".");
    Fd input = openHost("/dev/null", O_RDONLY);
    Output output = openOutput(fs, command.redirectTo);
    pid_t pid = 0;
    try {
        pid = spawn(program, command, input.get(), output.fd.get(), workDir, fs.drives());
    } catch (const DosError&) {
        output.discard();
        throw;
    }
    return waitFor(pid);
}

int runCommand(const FileSystem& fs, std::string_view commandLine) {
    return runCommand(fs, commandLine, ProgramSearch::fromEnvironment());
}

}  // namespace dos
