#include "archivers/Tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>

#include "archivers/ArchiveStructure.h"
#include "archivers/Interruptions.h"
#include "archivers/Reason.h"
#include "archivers/StatusChannel.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

[[nodiscard]] int status(ExitStatus s) {
    return static_cast<int>(s);
}

// Whole output with one write where it fits: no stdio buffer in between.
[[nodiscard]] int print(int fd, const std::string& output) {
    const char* data = output.data();
    std::size_t left = output.size();
    // write may take only part: after 4 of 10 bytes, data moves on by 4 and the next round writes
    // the other 6.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes nothing without an error is reported as a full disk, or the loop
        // might never end.
        if (n <= 0) {
            return n < 0 ? errno : ENOSPC;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Whether standard error goes where standard output does, other than to a terminal: a note
// there would become a line of the listing, which a caller reads (MORAK's shell sends both
// into the list file).
[[nodiscard]] bool listingTakesStandardError() {
    struct stat out {};
    struct stat err {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
           out.st_dev == err.st_dev && out.st_ino == err.st_ino && !::isatty(STDOUT_FILENO);
}

// A line on standard error; MORAK's shell sends it where standard output goes.
void report(std::string_view tool, const std::string& step, std::string_view text) {
    (void)print(STDERR_FILENO, reasonLine(tool, step, text) + "\n");
}

// The reason of a failed run, on standard error and on the status channel.
[[nodiscard]] int fail(std::string_view tool, const std::string& step, std::string_view text,
                       const StatusChannel& channel) {
    const std::string line = reasonLine(tool, step, text);
    (void)print(STDERR_FILENO, line + "\n");
    channel.send("reason " + line);
    return status(ExitStatus::failure);
}

}  // namespace

int runTool(std::string_view tool, Output output, const ToolBody& body) {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    removeTemporariesOnInterruption();
    const StatusChannel channel = StatusChannel::fromEnvironment();
    Progress progress(channel);
    std::string text;
    try {
        const dos::FileSystem fs(dos::DriveMap::fromEnvironment());
        text = body(fs, progress);
    } catch (const ArchiveDamage& e) {
        return fail(tool, e.step(), e.what(), channel);
    } catch (const std::exception& e) {
        return fail(tool, progress.step(), dos::errorTextOf(e), channel);
    } catch (...) {
        return fail(tool, progress.step(), "Unprintable error", channel);
    }
    const bool noteOnStandardError = output == Output::result || !listingTakesStandardError();
    for (const auto& note : progress.notes()) {
        if (noteOnStandardError) {
            (void)print(STDERR_FILENO, std::string(tool) + ": note: " + note + "\n");
        }
        channel.send("note " + note);
    }
    if (const int err = print(STDOUT_FILENO, text); err != 0) {
        const std::string reason = dos::errorText(dos::errorFromErrno(err));
        if (output == Output::result) {
            report(tool, "writing the result (the work is done)", reason);
            return status(ExitStatus::success);
        }
        return fail(tool, "writing the list", reason, channel);
    }
    return status(ExitStatus::success);
}

std::optional<int> answerQuestion(std::span<const std::string> args, const ToolTexts& texts) {
    // Nothing is printed for other arguments, so the caller can go on to read them as a command.
    if (args.size() != 1 || (args[0] != "--help" && args[0] != "--version")) {
        return std::nullopt;
    }
    const std::string answer =
        args[0] == "--help" ? std::string(texts.usage) + "\n       " + std::string(texts.name) +
                                  " --help | --version\n\n" + std::string(texts.help)
                            : std::string(texts.name) + " (MORAK) " MORAK_VERSION "\n";
    const int err = print(STDOUT_FILENO, answer);
    return status(err == 0 ? ExitStatus::success : ExitStatus::failure);
}

int usageError(std::string_view usage) {
    (void)print(STDERR_FILENO, std::string(usage) + "\n");
    return status(ExitStatus::usage);
}

}  // namespace archivers
