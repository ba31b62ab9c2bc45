#include "catalog/ArchiverCommands.h"

#include <optional>

#include "catalog/FileNames.h"

#include "ui/dos/CommandShell.h"
#include "ui/dos/DosError.h"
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

[[nodiscard]] std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string line;
    for (std::string_view piece : pieces) {
        line += piece;
    }
    return line;
}

[[nodiscard]] int Run(const dos::FileSystem& fs, const dos::CommandLine& command) {
    try {
        return dos::runCommand(fs, command);
    } catch (const dos::DosError&) {
        return kNotRun;
    }
}

[[nodiscard]] int Run(const dos::FileSystem& fs, std::string_view line) {
    try {
        return Run(fs, dos::parseCommandLine(line));
    } catch (const dos::DosError&) {
        return kNotRun;
    }
}

// The words of a command line whose last argument is a host path: a directory may hold blanks
// ("My Files"), which the shell would split, so the path stays one argument. A DOS path never
// held a blank, and any other path gives the words the shell would give.
[[nodiscard]] dos::CommandLine WithWholePath(std::string_view line, std::string_view path) {
    dos::CommandLine command = dos::parseCommandLine(line);
    const dos::CommandLine pathWords = dos::parseCommandLine(path);
    const std::size_t words = pathWords.program.empty() ? 0 : pathWords.arguments.size() + 1;
    if (words > 1 && words <= command.arguments.size()) {
        command.arguments.resize(command.arguments.size() - words + 1);
        command.arguments.back() = std::string(path);
    }
    return command;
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

template <typename Command>
[[nodiscard]] int RunAndDelete(const dos::FileSystem& fs, const Command& command,
                               std::string_view listFile) {
    const dos::DirectoryLock lock = ListFilesLock(fs);
    const int status = Run(fs, command);
    DeleteListFile(fs, listFile);
    return status;
}

// A line the shell cannot read (a path with ">" in it) is a run that could not start.
[[nodiscard]] int RunWithWholePath(const dos::FileSystem& fs, std::string_view line,
                                   std::string_view path, std::string_view listFile) {
    dos::CommandLine command;
    try {
        command = WithWholePath(line, path);
    } catch (const dos::DosError&) {
        const dos::DirectoryLock lock = ListFilesLock(fs);
        DeleteListFile(fs, listFile);
        return kNotRun;
    }
    return RunAndDelete(fs, command, listFile);
}

[[nodiscard]] bool ListingNames(const dos::FileSystem& fs, std::string_view name) {
    if (!fs.fileExists(kListDeleted)) {
        return false;
    }
    dos::File listing(fs, kListDeleted, dos::File::Mode::input);
    while (!listing.atEnd()) {
        std::string item;
        try {
            item = listing.readItem();
        } catch (const dos::DosError& e) {
            // Only line ends were left after the last item.
            if (e.code() == dos::ErrorCode::InputPastEndOfFile) {
                break;
            }
            throw;
        }
        if (dos::containsName(item, name)) {
            return true;
        }
    }
    return false;
}

// The last line a failed run wrote, "ukaz: opening HRY.ZIP: Disk not ready", names its failure
// after its last ": ". A text that is none of the standard ones is "Unprintable error".
[[nodiscard]] dos::ErrorCode ReportedFailure(const dos::FileSystem& fs) {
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
    const std::size_t colon = last.rfind(": ");
    const std::string_view text =
        colon == std::string::npos ? std::string_view{} : std::string_view(last).substr(colon + 2);
    return dos::errorCodeOfText(text).value_or(dos::ErrorCode::Unprintable);
}

}  // namespace

std::string AddCommand(std::string_view base, std::string_view path) {
    return Join({"pkzip -a ", base, " ", path, "> temp.lst"});
}

std::string RemoveCommand(std::string_view base, std::string_view member) {
    return Join({"pkzip -d ", base, " ", member, "> temp.lst"});
}

std::string ExtractCommand(std::string_view base, std::string_view member, std::string_view dir) {
    return Join({"PKUNZIP -e -o ", base, " ", member, " ", dir, ">list.lst"});
}

std::string ViewCommand(std::string_view base, std::string_view member) {
    return Join({"PKUNZIP -e ", base, " ", member, ">list.lst"});
}

std::string DuplicateCheckCommand(std::string_view base) {
    return Join({"Ukaz ", base, "> list.lst"});
}

int RunAdd(const dos::FileSystem& fs, std::string_view base, std::string_view path) {
    return RunWithWholePath(fs, AddCommand(base, path), path, kTempList);
}

int RunRemove(const dos::FileSystem& fs, std::string_view base, std::string_view member) {
    return RunAndDelete(fs, RemoveCommand(base, member), kTempList);
}

int RunExtract(const dos::FileSystem& fs, std::string_view base, std::string_view member,
               std::string_view dir) {
    return RunWithWholePath(fs, ExtractCommand(base, member, dir), dir, kListDeleted);
}

int RunView(const dos::FileSystem& fs, std::string_view base, std::string_view member) {
    return RunAndDelete(fs, ViewCommand(base, member), kListDeleted);
}

bool RunDuplicateCheck(const dos::FileSystem& fs, std::string_view base, std::string_view name) {
    const dos::DirectoryLock lock = ListFilesLock(fs);
    const int status = Run(fs, DuplicateCheckCommand(base));
    // What a failed run wrote is its reason, not a listing of members: an archive that could
    // not be listed must never pass for one without the file.
    const std::optional<dos::ErrorCode> failure = status == 0 ? std::nullopt
                                                  : status == kNotRun
                                                      ? std::optional(dos::ErrorCode::FileNotFound)
                                                      : std::optional(ReportedFailure(fs));
    const bool found = !failure && ListingNames(fs, name);
    DeleteListFile(fs, kListWritten);
    if (failure) {
        throw dos::DosError(*failure);
    }
    return found;
}

}  // namespace catalog
