#include "dos/CommandShell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dos/DosError.h"
#include "dos/Fd.h"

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
        SpawnActions::check(::posix_spawnattr_setpgroup(&attr_, 0));
        SpawnActions::check(::posix_spawnattr_setflags(
            &attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP));
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }

    [[nodiscard]] const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

constexpr std::string_view kStatusVariable = "MORAK_STATUS_FD=";

// Our environment with the drive map in place of whatever drive variables it held, and the
// status channel named only when the child has one.
[[nodiscard]] std::vector<std::string> childEnvironment(const DriveMap& drives, bool status) {
    std::vector<std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("MORAK_DRIVE_") && !variable.starts_with(kStatusVariable)) {
            env.emplace_back(*entry);
        }
    }
    for (std::string& entry : drives.environment()) {
        env.push_back(std::move(entry));
    }
    if (status) {
        env.push_back(std::string(kStatusVariable) + std::to_string(kStatusFd));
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

[[nodiscard]] int exitStatus(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return status;
}

// A signal for us (a hang-up, SIGTERM) does not end the wait: the child's run is one step,
// finished before anything else happens.
[[nodiscard]] int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throwErrno(errno);
        }
    }
    return exitStatus(status);
}

// The read end of the status channel while the child runs: whole lines go to the listener as
// they come. The channel ends when the child has closed it (usually by ending); a child that
// passed it on to one that outlives it is noticed by a look at the child now and then. While
// the child waits for what the listener is asked about, the listener's answers take the place of
// the shell's own waits, until it gives the child up.
class StatusReader {
public:
    StatusReader(Fd readEnd, StatusListener& listener)
        : fd_(std::move(readEnd)), listener_(listener) {}

    [[nodiscard]] int waitFor(pid_t pid) {
        bool givenUp = false;
        for (;;) {
            int wait = kLookMs;
            if (!givenUp && !failure_ && listener_.childWaits()) {
                if (!ask()) {
                    // The child's process group: a tool it started goes with it.
                    ::kill(-pid, SIGTERM);
                    givenUp = true;
                }
                wait = 0;
            }
            pollfd ready{fd_.get(), POLLIN, 0};
            const int n = ::poll(&ready, 1, wait);
            if (n > 0 && readSome() == Read::end) {
                break;
            }
            int status = 0;
            if (n == 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                while (readSome() == Read::more) {
                }
                finish();
                return exitStatus(status);
            }
        }
        finish();
        return dos::waitFor(pid);
    }

    // What the listener threw, once the child has ended.
    void rethrow() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    static constexpr int kLookMs = 200;
    Fd fd_;
    StatusListener& listener_;
    std::string partial_;
    std::exception_ptr failure_;

    enum class Read { more, none, end };  // read something; nothing waiting; closed

    Read readSome() {
        char buffer[512];
        const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
        if (n < 0) {
            return errno == EINTR ? Read::more : errno == EAGAIN ? Read::none : Read::end;
        }
        if (n == 0) {
            return Read::end;
        }
        partial_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            hand(std::string_view(partial_).substr(0, end));
            partial_.erase(0, end + 1);
        }
        return Read::more;
    }

    void finish() {
        if (!partial_.empty()) {
            hand(partial_);
            partial_.clear();
        }
    }

    void hand(std::string_view line) {
        if (failure_) {
            return;
        }
        try {
            listener_.heard(line);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    [[nodiscard]] bool ask() {
        try {
            return listener_.keepWaiting();
        } catch (...) {
            failure_ = std::current_exception();
            return false;
        }
    }
};

// The listener of a caller that only hears lines.
class LinesHeard : public StatusListener {
public:
    explicit LinesHeard(const StatusLines& status) : status_(status) {}
    void heard(std::string_view line) override { status_(line); }

private:
    const StatusLines& status_;
};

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

// A scratch file of ours: whatever lies at its name goes first (unlink follows no link and
// opens no FIFO), and the file is made with O_EXCL, so nothing another user put there in the
// meantime is ever opened; a name taken again at once is given up after a few tries.
[[nodiscard]] Fd makeAnew(const std::filesystem::path& host) {
    constexpr int kTries = 3;
    for (int tried = 0; tried < kTries; ++tried) {
        if (::unlink(host.c_str()) != 0 && errno != ENOENT) {
            throwErrno(errno);  // a directory: "Path/File access error", and it stays
        }
        const int fd =
            ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return Fd(fd);
        }
        if (errno != EEXIST) {
            throwErrno(errno);
        }
    }
    throw DosError(ErrorCode::FileAlreadyExists);
}

[[nodiscard]] Output openOutput(const FileSystem& fs, const CommandLine& command) {
    if (command.redirectTo.empty()) {
        return Output{openHost("/dev/null", O_WRONLY), {}};
    }
    std::filesystem::path host = fs.toHost(command.redirectTo);
    if (command.redirection == Redirection::madeAnew) {
        return Output{makeAnew(host), host};
    }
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
                          int input, int output, int status, const std::filesystem::path& workDir,
                          const DriveMap& drives) {
    SpawnActions actions;
    actions.dup2(input, STDIN_FILENO);
    actions.dup2(output, STDOUT_FILENO);
    actions.dup2(output, STDERR_FILENO);
    if (status >= 0) {
        actions.dup2(status, kStatusFd);
    }
    // Nothing else of ours reaches the child, even a descriptor someone opened without
    // close-on-exec (the terminal's, a library's).
    actions.closeFrom(status >= 0 ? kStatusFd + 1 : STDERR_FILENO + 1);
    actions.chdir(workDir.c_str());
    SpawnAttributes attributes;

    std::vector<std::string> args{command.program};
    args.insert(args.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::string> env = childEnvironment(drives, status >= 0);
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

// Runs the program, its status channel heard by listener where there is one.
[[nodiscard]] int run(const FileSystem& fs, const std::filesystem::path& program,
                      const CommandLine& command, StatusListener* listener) {
    const std::filesystem::path workDir = fs.toHost(".");
    Fd input = openHost("/dev/null", O_RDONLY);
    Output output = openOutput(fs, command);
    Fd statusRead;
    Fd statusWrite;
    if (listener != nullptr) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            output.discard();
            throwErrno(errno);
        }
        statusRead = Fd(ends[0]);
        statusWrite = Fd(ends[1]);
        // Our end never blocks: once the child has ended, what is left is read and no more.
        (void)::fcntl(statusRead.get(), F_SETFL, O_NONBLOCK);
    }
    pid_t pid = 0;
    try {
        pid = spawn(program, command, input.get(), output.fd.get(),
                    statusWrite.valid() ? statusWrite.get() : -1, workDir, fs.drives());
    } catch (const DosError&) {
        output.discard();
        throw;
    }
    if (listener == nullptr) {
        return waitFor(pid);
    }
    // Our copy of the write end goes, so the channel ends when the child's does.
    (void)statusWrite.close();
    StatusReader reader(std::move(statusRead), *listener);
    const int exit = reader.waitFor(pid);
    reader.rethrow();
    return exit;
}

}  // namespace

int runCommand(const FileSystem& fs, std::string_view commandLine, const ProgramSearch& search) {
    return runCommand(fs, parseCommandLine(commandLine), search);
}

int runCommand(const FileSystem& fs, const CommandLine& command) {
    return runCommand(fs, command, ProgramSearch::fromEnvironment());
}

int runCommand(const FileSystem& fs, const CommandLine& command, const ProgramSearch& search) {
    return runCommand(fs, command, search, StatusLines());
}

int runCommand(const FileSystem& fs, const CommandLine& command, const ProgramSearch& search,
               const StatusLines& status) {
    return runProgram(fs, findProgram(fs, command.program, search), command, status);
}

int runProgram(const FileSystem& fs, const std::filesystem::path& program,
               const CommandLine& command, const StatusLines& status) {
    if (!status) {
        return run(fs, program, command, nullptr);
    }
    LinesHeard heard(status);
    return run(fs, program, command, &heard);
}

int runProgram(const FileSystem& fs, const std::filesystem::path& program,
               const CommandLine& command, StatusListener& listener) {
    return run(fs, program, command, &listener);
}

int runCommand(const FileSystem& fs, std::string_view commandLine) {
    return runCommand(fs, commandLine, ProgramSearch::fromEnvironment());
}

}  // namespace dos
