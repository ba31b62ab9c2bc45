#include "archivers/Tool.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "archivers/Interruptions.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

[[nodiscard]] int status(ExitStatus s) {
    return static_cast<int>(s);
}

// Whole output with one write where it fits: no stdio buffer in between.
[[nodiscard]] int print(const std::string& output) {
    const char* data = output.data();
    std::size_t left = output.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : ENOSPC;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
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

int runTool(std::string_view tool, Output output, const ToolBody& body) {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    removeTemporariesOnInterruption();
    settleTimeZone();
    Progress progress;
    std::string text;
    try {
        const dos::FileSystem fs(dos::DriveMap::fromEnvironment());
        text = body(fs, progress);
    } catch (const std::exception& e) {
        report(tool, progress.step(), dos::errorTextOf(e));
        return status(ExitStatus::failure);
    } catch (...) {
        report(tool, progress.step(), "Unprintable error");
        return status(ExitStatus::failure);
    }
    for (const auto& note : progress.notes()) {
        report(tool, "note", note);
    }
    if (const int err = print(text); err != 0) {
        const bool done = output == Output::result;
        report(tool, done ? "writing the result (the work is done)" : "writing the list",
               dos::errorText(dos::errorFromErrno(err)));
        return status(done ? ExitStatus::success : ExitStatus::failure);
    }
    return status(ExitStatus::success);
}

int usageError(std::string_view usage) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(usage.size()), usage.data());
    return status(ExitStatus::usage);
}

}  // namespace archivers
