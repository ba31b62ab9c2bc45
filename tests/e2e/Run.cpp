/*
 * Runs a child program to its end and gathers its exit status and output. Both output streams
 * share one pipe, which is drained to end of file before waitpid; waiting first could hang on a
 * child that has filled the pipe.
 */
#include "tests/e2e/Run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/HostPath.h"

namespace e2e {

namespace {

// The result borrows each string's buffer, so the source vector must outlive it unchanged.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) {
        out.push_back(const_cast<char*>(s.c_str()));
    }
    // The spawn call finds the end of argv and envp by this null.
    out.push_back(nullptr);
    return out;
}

std::string readAll(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return out;
        }
    }
}

}  // namespace

std::string pathVariable() {
    return "PATH=" + support::PathWithoutArchivers();
}

RunResult runProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment) {
    int pipeFds[2];
    // O_CLOEXEC closes the pipe's own descriptors in the child; the copies made on 1 and 2 stay
    // open.
    if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> args = pointers(argv);
    std::vector<char*> env = pointers(environment);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    RunResult result;
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return result;
    }
    // End of file needs every write end closed, the parent's included, hence the close before this
    // read.
    result.output = readAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit with 3 gives 3; death by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace e2e
