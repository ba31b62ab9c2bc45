#pragma once

#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int status = -1;     // the exit status; -1 when the program could not start or was killed
    std::string output;  // standard output and standard error together
};

// PATH for every program a test starts: the host's, less anything of the archivers' names, so
// that only the build tree's archivers ever run.
[[nodiscard]] std::string pathVariable();  // "PATH=..."

// Runs a program (looked up in PATH) with exactly the given arguments and environment
// ("NAME=value" entries), standard input from /dev/null, and waits for it. No shell.
[[nodiscard]] RunResult runProgram(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& environment);

}  // namespace e2e
