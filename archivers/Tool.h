#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archivers/Progress.h"
#include "dos/FileSystem.h"

namespace archivers {

enum class ExitStatus {
    success = 0,
    failure = 1,
    usage = 2,
};

// What a tool's standard output is to its caller.
enum class Output {
    result,   // a line about work already done: failing to print it changes nothing
    listing,  // the work itself: failing to print it is the run's failure
};

// A tool's name and the texts it answers --help with.
struct ToolTexts {
    std::string_view name;   // "pkzip"
    std::string_view usage;  // "usage: pkzip ..."
    std::string_view help;   // what follows the usage
};

// A tool's work: given the DOS machine's file system, what the tool prints on standard output.
using ToolBody = std::function<std::string(const dos::FileSystem& fs, Progress& progress)>;

// Runs a tool as every archiver runs: SIGXFSZ and SIGPIPE ignored (a file-size limit or a
// closed pipe is then a failed write, not a kill), its temporaries removed on an interruption,
// the drive map from the environment, the body's output on standard output. Any failure is one
// line of reason (see reasonLine) on standard error, and the same after "reason " on MORAK's
// status channel. After the work, each note of progress goes on the status channel after
// "note ", and on standard error as "tool: note: ...", unless that is where a listing goes. Exits 0
// exactly when the body's work is done, whatever becomes of the printing of a result.
[[nodiscard]] int runTool(std::string_view tool, Output output, const ToolBody& body);

// --help or --version as the only argument: the answer on standard output, status 0. Nothing
// for any other arguments.
[[nodiscard]] std::optional<int> answerQuestion(std::span<const std::string> args,
                                                const ToolTexts& texts);

// Prints the usage line on standard error; the status of bad usage.
[[nodiscard]] int usageError(std::string_view usage);

}  // namespace archivers
