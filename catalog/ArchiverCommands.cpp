#include "catalog/ArchiverCommands.h"

#include <optional>

#include "catalog/FileNames.h"

#include "ui/dos/CommandShell.h"
#include "ui/dos/DosError.h"
#include "ui/dos/File.h"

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

[[nodiscard]] int Run(const dos::FileSystem& fs, std::string_view line) {
    try {
        return dos::runCommand(fs, line);
    } catch (const dos::DosError&) {
        return kNotRun;
    }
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

[[nodiscard]] int RunAndDelete(const dos::FileSystem& fs, std::string_view line,
                               std::string_view listFile) {
    const int status = Run(fs, line);
    DeleteListFile(fs, listFile);
    return status;
}

[[nodiscard]] bool ListingNames(const dos::FileSystem& fs, std::string_view name) {
    if (!fs.fileExists(kListDeleted)) {
        return false;
    }
    const std::string upper = UpperCase(name);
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
        if (item.find(name) != std::string::npos || item.find(upper) != std::string::npos) {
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
    return RunAndDelete(fs, AddCommand(base, path), kTempList);
}

int RunRemove(const dos::FileSystem& fs, std::string_view base, std::string_view member) {
    return RunAndDelete(fs, RemoveCommand(base, member), kTempList);
}

int RunExtract(const dos::FileSystem& fs, std::string_view base, std::string_view member,
               std::string_view dir) {
    return RunAndDelete(fs, ExtractCommand(base, member, dir), kListDeleted);
}

int RunView(const dos::FileSystem& fs, std::string_view base, std::string_view member) {
    return RunAndDelete(fs, ViewCommand(base, member), kListDeleted);
}

bool RunDuplicateCheck(const dos::FileSystem& fs, std::string_view base, std::string_view name) {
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
