#include "catalog/ArchiverCommands.h"

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <optional>

#include "catalog/FileNames.h"
#include "catalog/ReadOnly.h"
#include "dos/File.h"
#include "dos/FileLock.h"
#include "dos/LockWait.h"
#include "dos/NameCase.h"
#include "dos/PrivateDirectory.h"

namespace catalog {

namespace {

// The list files, as the command lines write them; each is read and deleted as the very file
// its run wrote.
constexpr std::string_view kTempList = "temp.lst";
constexpr std::string_view kListWritten = "list.lst";

// A word that is empty (an unknown group's base name, a blank member) is no word, as the
// command line of the DOS shell would have it.
[[nodiscard]] dos::CommandLine Line(std::string_view program,
                                    std::initializer_list<std::string_view> words,
                                    std::string_view listFile) {
    dos::CommandLine line{
        std::string(program), {}, std::string(listFile), dos::Redirection::madeAnew};
    for (std::string_view word : words) {
        if (!word.empty()) {
            line.arguments.emplace_back(word);
        }
    }
    return line;
}

// What the archivers say on their status channel: "progress P" while they read, "reason TEXT"
// once before a failure, "waiting NAME" when another run holds the archive's lock, and "locked"
// once they have it. The wait is asked of the file system's LockWait, as MORAK's own waits
// are; without one the archiver is waited for as long as it takes. Anything else is passed
// over: the channel is advisory.
class ArchiverStatus : public dos::StatusListener {
public:
    ArchiverStatus(const dos::FileSystem& fs, const ProgressReport& progress)
        : wait_(fs.lockWait()), progress_(progress) {}

    void heard(std::string_view line) override {
        constexpr std::string_view kProgress = "progress ";
        constexpr std::string_view kReason = "reason ";
        constexpr std::string_view kWaiting = "waiting ";
        if (line.starts_with(kReason)) {
            reason = std::string(line.substr(kReason.size()));
        } else if (line.starts_with(kWaiting)) {
            waiting_ = std::string(line.substr(kWaiting.size()));
            since_.reset();
        } else if (line == "locked" && waiting_) {
            waiting_.reset();
            if (since_ && wait_ != nullptr) {
                wait_->waitEnded();
            }
        } else if (line.starts_with(kProgress) && progress_) {
            const std::string_view figure = line.substr(kProgress.size());
            int percent = -1;
            const auto [end, error] =
                std::from_chars(figure.data(), figure.data() + figure.size(), percent);
            if (error == std::errc() && end == figure.data() + figure.size() && percent >= 0 &&
                percent <= 100) {
                progress_(percent);
            }
        }
    }

    [[nodiscard]] bool childWaits() const override { return waiting_ && wait_ != nullptr; }

    [[nodiscard]] bool keepWaiting() override {
        const auto now = std::chrono::steady_clock::now();
        if (!since_) {
            since_ = now;
        }
        if (wait_->keepWaiting(
                *waiting_, std::chrono::duration_cast<std::chrono::milliseconds>(now - *since_))) {
            return true;
        }
        givenUp = std::move(*waiting_);
        waiting_.reset();
        return false;
    }

    std::string reason;
    // The lock the run was given up waiting for.
    std::optional<std::string> givenUp;

private:
    dos::LockWait* wait_;
    const ProgressReport& progress_;
    std::optional<std::string> waiting_;
    std::optional<std::chrono::steady_clock::time_point> since_;  // of the first question
};

// Why a run's list file cannot be made: a directory in its place, which is not ours to remove.
[[nodiscard]] std::optional<std::string> ListFileBlocked(const dos::FileSystem& fs,
                                                         std::string_view listFile) {
    struct stat st {};
    try {
        const std::filesystem::path host = fs.toHost(listFile);
        if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            return host.filename().string() +
                   " is a directory: " + dos::errorText(dos::ErrorCode::PathFileAccessError);
        }
    } catch (const dos::DosError&) {
        // The run itself says what is wrong with the place.
    }
    return std::nullopt;
}

[[nodiscard]] ArchiverRun Run(const dos::FileSystem& fs, const Helpers& helpers,
                              const dos::CommandLine& command, const ProgressReport& progress) {
    ArchiverRun run;
    ArchiverStatus status(fs, progress);
    const std::filesystem::path program = helpers.program(command.program);
    try {
        run.status = dos::runProgram(fs, program, command, status);
    } catch (const dos::DosError& e) {
        run.notStarted = e.code();
        run.reason = ListFileBlocked(fs, command.redirectTo).value_or("");
        return run;
    }
    run.reason = std::move(status.reason);
    // Given up, the archiver undid what it began and ended by the signal, unless it had done
    // its work by then; said in its name, as the wait given up is said on the command line.
    if (status.givenUp && run.status != 0 && run.reason.empty()) {
        run.reason = program.filename().string() + ": gave up waiting for " + *status.givenUp +
                     ": " + dos::errorText(dos::ErrorCode::PermissionDenied);
    }
    return run;
}

// Where one run's list file lies, from the run to the list's deletion, as the exact host path
// the shell makes it at, reads and deletes: in the current directory, under the name its command
// line gives, where two MORAKs on one catalogue take turns with it under the directory's lock,
// or one would read the other's output; where this user cannot write there, in a private
// directory of the user's own, which no one else can reach and so needs no lock.
class ListFile {
public:
    ListFile(const dos::FileSystem& fs, std::string_view name) : fs_(fs) {
        if (!ReadOnlyForUser(fs)) {
            lock_.emplace(fs, ".");
            host_ = fs.toHost(name).string();
        } else {
            private_.emplace();
            host_ = (private_->path() / name).string();
        }
    }

    // The command line, its output going here.
    [[nodiscard]] dos::CommandLine Into(dos::CommandLine line) const {
        line.redirectTo = host_;
        return line;
    }
    [[nodiscard]] const std::string& Name() const { return host_; }

    // After a run that did not start there is no list file of ours: what stands in its place
    // (a directory) is not ours to delete.
    void Delete(const ArchiverRun& run) const {
        if (run.notStarted) {
            return;
        }
        try {
            fs_.remove(host_);
        } catch (const dos::DosError& e) {
            if (e.code() != dos::ErrorCode::FileNotFound) {
                throw;
            }
        }
    }

private:
    const dos::FileSystem& fs_;
    std::optional<dos::DirectoryLock> lock_;
    std::optional<dos::PrivateDirectory> private_;
    std::string host_;
};

[[nodiscard]] ArchiverRun RunAndDelete(const dos::FileSystem& fs, const Helpers& helpers,
                                       const dos::CommandLine& command,
                                       const ProgressReport& progress = {}) {
    const ListFile list(fs, command.redirectTo);
    ArchiverRun run = Run(fs, helpers, list.Into(command), progress);
    list.Delete(run);
    return run;
}

[[nodiscard]] std::vector<std::string> ListingItems(const dos::FileSystem& fs,
                                                    const std::string& listing) {
    std::vector<std::string> items;
    if (!fs.fileExists(listing)) {
        return items;
    }
    dos::File file(fs, listing, dos::File::Mode::input);
    while (!file.atEnd()) {
        try {
            items.push_back(file.readItem());
        } catch (const dos::DosError& e) {
            // Only line ends were left after the last item.
            if (e.code() == dos::ErrorCode::InputPastEndOfFile) {
                break;
            }
            throw;
        }
    }
    return items;
}

// The last line a failed run wrote, "ukaz: opening HRY.ZIP: Disk not ready".
[[nodiscard]] std::string LastLineWritten(const dos::FileSystem& fs, const std::string& listing) {
    std::string last;
    if (fs.fileExists(listing)) {
        dos::File file(fs, listing, dos::File::Mode::input);
        while (!file.atEnd()) {
            std::string line = file.readLine();
            if (!line.empty()) {
                last = std::move(line);
            }
        }
    }
    return last;
}

// The status channel's reason comes first: the list file may be what the
// failure kept from being written (a full disk).
[[nodiscard]] dos::ErrorCode FailureOf(const dos::FileSystem& fs, const ArchiverRun& run,
                                       const std::string& listing) {
    if (run.notStarted) {
        return *run.notStarted;
    }
    return ReasonCode(run.reason.empty() ? LastLineWritten(fs, listing) : run.reason);
}

}  // namespace

dos::ErrorCode ReasonCode(std::string_view reason) {
    const std::size_t colon = reason.rfind(": ");
    const std::string_view text =
        colon == std::string_view::npos ? std::string_view{} : reason.substr(colon + 2);
    return dos::errorCodeOfText(text).value_or(dos::ErrorCode::Unprintable);
}

dos::CommandLine PkzipAddLine(std::string_view base, std::string_view path) {
    return Line("pkzip", {"-a", base, path}, kTempList);
}

dos::CommandLine PkzipAddListLine(std::string_view base, std::string_view list) {
    return Line("pkzip", {"-a", base, "@" + std::string(list)}, kTempList);
}

dos::CommandLine PkzipDeleteLine(std::string_view base, std::string_view member) {
    return Line("pkzip", {"-d", base, WithoutBlanks(member)}, kTempList);
}

dos::CommandLine PkunzipExtractLine(std::string_view base, std::string_view member,
                                    std::string_view dir, ExistingFile existing) {
    const std::string_view replace = existing == ExistingFile::replace ? "-o" : "";
    return Line("PKUNZIP", {"-e", replace, base, WithoutBlanks(member), dir}, kListWritten);
}

dos::CommandLine PkunzipViewLine(std::string_view base, std::string_view member) {
    return Line("PKUNZIP", {"-e", base, WithoutBlanks(member)}, kListWritten);
}

dos::CommandLine UkazLine(std::string_view base) {
    return Line("Ukaz", {base}, kListWritten);
}

ArchiverRun RunAdd(const dos::FileSystem& fs, const Helpers& helpers, std::string_view base,
                   std::string_view path, const ProgressReport& progress) {
    return RunAndDelete(fs, helpers, PkzipAddLine(base, path), progress);
}

ArchiverRun RunAddList(const dos::FileSystem& fs, const Helpers& helpers, std::string_view base,
                       std::string_view list, const ProgressReport& progress) {
    return RunAndDelete(fs, helpers, PkzipAddListLine(base, list), progress);
}

ArchiverRun RunRemove(const dos::FileSystem& fs, const Helpers& helpers, std::string_view base,
                      std::string_view member) {
    return RunAndDelete(fs, helpers, PkzipDeleteLine(base, member));
}

ArchiverRun RunExtract(const dos::FileSystem& fs, const Helpers& helpers, std::string_view base,
                       std::string_view member, std::string_view dir,
                       const ProgressReport& progress, ExistingFile existing) {
    return RunAndDelete(fs, helpers, PkunzipExtractLine(base, member, dir, existing), progress);
}

ArchiverRun RunView(const dos::FileSystem& fs, const Helpers& helpers, std::string_view base,
                    std::string_view member) {
    return RunAndDelete(fs, helpers, PkunzipViewLine(base, member));
}

std::optional<ArchiverRun> BlockedRun(const dos::FileSystem& fs, const dos::CommandLine& line) {
    if (ReadOnlyForUser(fs)) {
        return std::nullopt;  // its list file goes elsewhere
    }
    std::optional<std::string> why = ListFileBlocked(fs, line.redirectTo);
    if (!why) {
        return std::nullopt;
    }
    ArchiverRun run;
    run.notStarted = dos::ErrorCode::PathFileAccessError;
    run.reason = std::move(*why);
    return run;
}

std::vector<std::string> ListArchive(const dos::FileSystem& fs, const Helpers& helpers,
                                     std::string_view base) {
    const ListFile list(fs, kListWritten);
    const ArchiverRun run = Run(fs, helpers, list.Into(UkazLine(base)), {});
    // What a failed run wrote is its reason, not a listing of members: an archive that could
    // not be listed must never pass for one without the file.
    std::optional<dos::ErrorCode> failure;
    std::vector<std::string> items;
    if (run.ok()) {
        items = ListingItems(fs, list.Name());
    } else {
        failure = FailureOf(fs, run, list.Name());
    }
    list.Delete(run);
    if (failure) {
        throw dos::DosError(*failure);
    }
    return items;
}

bool RunDuplicateCheck(const dos::FileSystem& fs, const Helpers& helpers, std::string_view base,
                       std::string_view name) {
    for (const std::string& item : ListArchive(fs, helpers, base)) {
        if (dos::containsName(item, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace catalog
