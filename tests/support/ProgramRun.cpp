/*
 * Runs another program to its end and turns its wait status into one number. A helper prepares the
 * environment to pass. All strings and pointer arrays are built before the fork, so the child only
 * makes system calls until it execs or exits.
 */
#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace support {

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& added) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "MORAK_", 6) != 0) {
            env.emplace_back(*entry);
        }
    }
    env.insert(env.end(), added.begin(), added.end());
    return env;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, const std::filesystem::path& cwd) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> env = environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (std::string& word : words) {
        // The pointers lead into words and env, so neither vector may change until execve has read
        // them.
        argv.push_back(word.data());
    }
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = ::open("/dev/null", O_RDWR);
        // The child reports its own failures as exit statuses: 126 when redirecting or chdir
        // fails, 127 when execve does.
        if (devNull < 0 || ::dup2(devNull, 0) < 0 || ::dup2(devNull, 1) < 0 ||
            ::chdir(cwd.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace support
