#include "catalog/ArchiverCommands.h"

#include <charconv>

#include "catalog/FileNames.h"
#include "ui/dos/File.h"
#include "ui/dos/FileLock.h"
#include "ui/dos/NameCase.h"

namespace catalog {

namespace {

// The list files, as the command lines write them and as they are deleted: file names do not
// distinguish letter case, so both spellings name the same file.
constexpr std::string_view kTempList = "temp.lst";
constexpr std::string_view kListWritten = "list.lst";
constexpr std::string_view kListDeleted = "LIST.LST";

// A word that is empty (an unknown group's base name, a blank member) is no word, as the
// command line of the DOS shell would have it.
[[nodiscard]] dos::CommandLine Line(std::string_view program,
                                    std::initializer_list<std::string_view> words,
                                    std::string_view listFile) {
    dos::CommandLine line{std::string(program), {}, std::string(listFile)};
    for (std::string_view word : words) {
        if (!word.empty()) {
            line.arguments.emplace_back(word);
        }
    }
    return line;
}

// What the archivers say on their status channel: "progress P" while they read, "reason TEXT"
// once before a failure. Anything else is passed over: the channel is advisory.
class StatusHeard {
public:
    explicit StatusHeard(const ProgressHeard& progress) : progress_(progress) {}

    void operator()(std::string_view line) {
        constexpr std::string_view kProgress = "progress ";
        constexpr std::string_view kReason = "reason ";
        if (line.starts_with(kReason)) {
            reason = std::string(line.substr(kReason.size()));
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

    std::string reason;

private:
    const ProgressHeard& progress_;
};

[[nodiscard]] ArchiverRun Run(const dos::FileSystem& fs, const dos::CommandLine& command,
                              const ProgressHeard& progress) {
    ArchiverRun run;
    StatusHeard heard(progress);
    try {
        run.status = dos::runCommand(fs, command, dos::ProgramSearch::fromEnvironment(),
                                     [&heard](std::string_view line) { heard(line); });
    } catch (const dos::DosError& e) {
        run.notStarted = e.code();
    }
    run.reason = std::move(heard.reason);
    return run;
}

void DeleteListFile(const dos::FileSystem& fs, std::string_view name) {
    try {
        fs.remove(name);
    } catch (const dos::DosError& e) {
        if (e.code() != dos::ErrorCode::FileNotFound) {
            throw;
        }
    }
}

// The list files have fixed names in the current directory: two MORAKs on one catalogue take
// turns with them, from the run to the list's deletion, or one would read the other's output.
[[nodiscard]] dos::DirectoryLock ListFilesLock(const dos::FileSystem& fs) {
    return dos::DirectoryLock(fs, ".");
}

[[nodiscard]] ArchiverRun RunAndDelete(const dos::FileSystem& fs, const dos::CommandLine& command,
                                       std::string_view listFile,
                                       const ProgressHeard& progress = {}) {
    const dos::DirectoryLock lock = ListFilesLock(fs);
    ArchiverRun run = Run(fs, command, progress);
    DeleteListFile(fs, listFile);
    return run;
}

[[nodiscard]] std::vector<std::string> ListingItems(const dos::FileSystem& fs) {
    std::vector<std::string> items;
    if (!fs.fileExists(kListDeleted)) {
        return items;
    }
    dos::File listing(fs, kListDeleted, dos::File::Mode::input);
    while (!listing.atEnd()) {
        try {
            items.push_back(listing.readItem());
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
[[nodiscard]] std::string LastLineWritten(const dos::FileSystem& fs) {
    std::string last;
    if (fs.fileExists(kListDeleted)) {
        dos::File listing(fs, kListDeleted, dos::File::Mode::input);
        while (!listing.atEnd()) {
            std::string line = listing.readLine();
            if (!line.empty()) {
                last = std::move(line);
            }
        }
    }
    return last;
}

// The status channel's reason comes first: the list file may be what the
// failure kept from being written (a full disk).
[[nodiscard]] dos::ErrorCode FailureOf(const dos::FileSystem& fs, const ArchiverRun& run) {
    if (run.notStarted) {
        return *run.notStarted;
    }
    return ReasonCode(run.reason.empty() ? LastLineWritten(fs) : run.reason);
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

dos::CommandLine PkzipDeleteLine(std::string_view base, std::string_view member) {
    return Line("pkzip", {"-d", base, WithoutBlanks(member)}, kTempList);
}

dos::CommandLine PkunzipExtractLine(std::string_view base, std::string_view member,
                                    std::string_view dir) {
    return Line("PKUNZIP", {"-e", "-o", base, WithoutBlanks(member), dir}, kListWritten);
}

dos::CommandLine PkunzipViewLine(std::string_view base, std::string_view member) {
    return Line("PKUNZIP", {"-e", base, WithoutBlanks(member)}, kListWritten);
}

dos::CommandLine UkazLine(std::string_view base) {
    return Line("Ukaz", {base}, kListWritten);
}

ArchiverRun RunAdd(const dos::FileSystem& fs, std::string_view base, std::string_view path,
                   const ProgressHeard& progress) {
    return RunAndDelete(fs, PkzipAddLine(base, path), kTempList, progress);
}

ArchiverRun RunRemove(const dos::FileSystem& fs, std::string_view base, std::string_view member) {
    return RunAndDelete(fs, PkzipDeleteLine(base, member), kTempList);
}

ArchiverRun RunExtract(const dos::FileSystem& fs, std::string_view base, std::string_view member,
                       std::string_view dir, const ProgressHeard& progress) {
    return RunAndDelete(fs, PkunzipExtractLine(base, member, dir), kListDeleted, progress);
}

ArchiverRun RunView(const dos::FileSystem& fs, std::string_view base, std::string_view member) {
    return RunAndDelete(fs, PkunzipViewLine(base, member), kListDeleted);
}

std::vector<std::string> ListArchive(const dos::FileSystem& fs, std::string_view base) {
    const dos::DirectoryLock lock = ListFilesLock(fs);
    const ArchiverRun run = Run(fs, UkazLine(base), {});
    // What a failed run wrote is its reason, not a listing of members: an archive that could
    // not be listed must never pass for one without the file.
    std::optional<dos::ErrorCode> failure;
    std::vector<std::string> items;
    if (run.ok()) {
        items = ListingItems(fs);
    } else {
        failure = FailureOf(fs, run);
    }
    DeleteListFile(fs, kListWritten);
    if (failure) {
        throw dos::DosError(*failure);
    }
    return items;
}

bool RunDuplicateCheck(const dos::FileSystem& fs, std::string_view base, std::string_view name) {
    for (const std::string& item : ListArchive(fs, base)) {
        if (dos::containsName(item, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace catalog
