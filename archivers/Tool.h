#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "archivers/Progress.h"
#include "ui/dos/FileSystem.h"

namespace archivers {

enum class ExitStatus {
    success = 0,
    failure = 1,
    usage = 2,
};

// A tool's work: given the DOS machine's file system, what the tool prints on standard output.
using ToolBody = std::function<std::string(const dos::FileSystem& fs, Progress& progress)>;

// Runs a tool as every archiver runs: SIGXFSZ ignored (a file-size limit is then a failed
// write, not a kill), the drive map from the environment, the body's output on standard
// output; any failure as one line "tool: step: standard text" on standard error.
[[nodiscard]] int runTool(std::string_view tool, const ToolBody& body);

// Prints the usage line on standard error; the status of bad usage.
[[nodiscard]] int usageError(std::string_view usage);

}  // namespace archivers
