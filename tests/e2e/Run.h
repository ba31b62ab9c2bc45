#pragma once

#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int status = -1;     // the exit status; -1 when the program could not start or was killed
    std::string output;  // standard output and standard error together
};

// Runs a program (looked up in PATH) with exactly the given arguments and environment
// ("NAME=value" entries), standard input from /dev/null, and waits for it. No shell.
[[nodiscard]] RunResult runProgram(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& environment);

}  // namespace e2e
