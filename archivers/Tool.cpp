#include "archivers/Tool.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "ui/dos/DosError.h"

namespace archivers {

namespace {

[[nodiscard]] int status(ExitStatus s) {
    return static_cast<int>(s);
}

// The output reaches its file, or the run fails: a full disk must not pass for success.
void print(const std::string& output) {
    if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() ||
        std::fflush(stdout) != 0) {
        dos::throwErrno(errno);
    }
}

void report(std::string_view tool, const std::string& step, const std::string& reason) {
    std::fprintf(stderr, "%.*s: %s%s%s\n", static_cast<int>(tool.size()), tool.data(), step.c_str(),
                 step.empty() ? "" : ": ", reason.c_str());
}

// libzip turns every member's DOS time into a time_t, and without TZ glibc looks at
// /etc/localtime again for each one; naming the same zone once makes the lookup happen once.
void settleTimeZone() {
    if (std::getenv("TZ") == nullptr) {
        ::setenv("TZ", ":/etc/localtime", 0);
    }
}

}  // namespace

int runTool(std::string_view tool, const ToolBody& body) {
    std::signal(SIGXFSZ, SIG_IGN);
    settleTimeZone();
    Progress progress;
    try {
        const dos::FileSystem fs(dos::DriveMap::fromEnvironment());
        const std::string output = body(fs, progress);
        progress.now("writing the result");
        print(output);
        return status(ExitStatus::success);
    } catch (const std::exception& e) {
        report(tool, progress.step(), dos::errorTextOf(e));
    } catch (...) {
        report(tool, progress.step(), "Unprintable error");
    }
    return status(ExitStatus::failure);
}

int usageError(std::string_view usage) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(usage.size()), usage.data());
    return status(ExitStatus::usage);
}

}  // namespace archivers
