#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/CommandShell.h"
#include "dos/DosError.h"
#include "dos/HostName.h"
#include "dos/PathResolver.h"

// Finding a program as DOS finds it: directory by directory, the name as given, then with
// .COM and .EXE, without regard to case.

namespace dos {

namespace {

constexpr std::array<std::string_view, 3> extensions{"", ".COM", ".EXE"};

[[nodiscard]] std::vector<std::string> split(std::string_view list, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(separator, start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        if (end > start) {
            out.emplace_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

[[nodiscard]] bool isRegularFile(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The search so far: the first executable found ends it; a file that is there but may not be
// run is remembered for the error.
struct Search {
    std::optional<std::filesystem::path> found;
    bool denied = false;

    [[nodiscard]] bool consider(const std::filesystem::path& candidate) {
        if (!isRegularFile(candidate)) {
            return false;
        }
        if (::access(candidate.c_str(), X_OK) != 0) {
            denied = true;
            return false;
        }
        found = candidate;
        return true;
    }
};

// Tries the exact spellings first and reads the directory at most once.
[[nodiscard]] bool searchDirectory(Search& search, const std::filesystem::path& dir,
                                   std::string_view program) {
    std::vector<std::string> names;
    for (std::string_view ext : extensions) {
        names.push_back(std::string(program) + std::string(ext));
    }
    std::optional<std::vector<std::optional<std::string>>> listed;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::filesystem::path exact = dir / hostNameOf(names[i]);
        if (isRegularFile(exact)) {
            if (search.consider(exact)) {
                return true;
            }
            continue;
        }
        if (!listed) {
            try {
                listed = findEntries(dir, names);
            } catch (const DosError&) {
                return false;
            }
        }
        if ((*listed)[i] && search.consider(dir / *(*listed)[i])) {
            return true;
        }
    }
    return false;
}

// A name with a drive or a directory in it names its own place: no search.
[[nodiscard]] bool hasPlace(std::string_view program) {
    return program.find_first_of("\\/:") != std::string_view::npos;
}

void searchNamedPlace(Search& search, const FileSystem& fs, std::string_view program) {
    for (std::string_view ext : extensions) {
        std::string name = std::string(program) + std::string(ext);
        try {
            if (search.consider(fs.toHost(name))) {
                return;
            }
        } catch (const DosError&) {
            continue;
        }
    }
}

[[nodiscard]] std::vector<std::filesystem::path> searchDirectories(const FileSystem& fs,
                                                                   const ProgramSearch& where) {
    std::vector<std::filesystem::path> dirs;
    std::vector<std::string> dosDirs{"."};
    for (std::string& dir : split(where.dosPath, ';')) {
        dosDirs.push_back(std::move(dir));
    }
    for (const std::string& dir : dosDirs) {
        try {
            dirs.push_back(fs.toHost(dir));
        } catch (const DosError&) {
            // a DOS path entry on a drive that is not there is passed over, as DOS does
        }
    }
    for (std::string& dir : split(where.hostPath, ':')) {
        if (dir.front() == '/') {
            dirs.emplace_back(std::move(dir));
        }
    }
    return dirs;
}

}  // namespace

ProgramSearch ProgramSearch::fromEnvironment() {
    ProgramSearch search;
    if (const char* dosPath = std::getenv("MORAK_PATH")) {
        search.dosPath = dosPath;
    }
    const char* hostPath = std::getenv("PATH");
    search.hostPath = hostPath != nullptr ? hostPath : "/usr/local/bin:/usr/bin:/bin";
    return search;
}

std::filesystem::path findProgram(const FileSystem& fs, std::string_view program,
                                  const ProgramSearch& where) {
    if (program.empty() || program.find('\0') != std::string_view::npos) {
        throw DosError(ErrorCode::FileNotFound);
    }
    Search search;
    if (hasPlace(program)) {
        searchNamedPlace(search, fs, program);
    } else {
        for (const std::filesystem::path& dir : searchDirectories(fs, where)) {
            if (searchDirectory(search, dir, program)) {
                break;
            }
        }
    }
    if (search.found) {
        return *search.found;
    }
    throw DosError(search.denied ? ErrorCode::PermissionDenied : ErrorCode::FileNotFound);
}

std::filesystem::path findProgram(const FileSystem& fs, std::string_view program) {
    return findProgram(fs, program, ProgramSearch::fromEnvironment());
}

}  // namespace dos
