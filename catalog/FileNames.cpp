/*
 * Decides which names the catalogue can hold and which files are its own. Names are put in upper
 * case and matched against the fixed lists here and the names built from each group. A path is
 * first split into directory and name, and its directory is then compared on the host file system.
 * The functions share no state and need no order of calls.
 */
#include "catalog/FileNames.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "catalog/GroupTable.h"
#include "dos/DosError.h"

namespace catalog {

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    // Only a to z change, tested by hand so that neither the locale nor a negative char can affect
    // the result, as they can with std::toupper.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return upper;
}

std::string_view WithoutBlanks(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    // An all-blank field ends here, since substr from npos would throw std::out_of_range.
    if (first == std::string_view::npos) {
        return {};
    }
    return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

std::string ShownName(std::string_view fileName) {
    return UpperCase(WithoutBlanks(fileName));
}

bool FitsCatalogue(std::string_view name) {
    return !name.empty() && name.size() <= 12 && std::all_of(name.begin(), name.end(), [](char c) {
        // A byte from 0x80 up fails whether char is signed (negative, so below the blank) or
        // unsigned (above 127). A "/" passes here; NamesAPath finds it.
        return c > ' ' && c < 127 && c != ',' && c != '>' && c != '<' && c != '|' && c != '\\';
    });
}

bool NamesAPath(std::string_view name) {
    return name.find_first_of("/\\") != std::string_view::npos;
}

namespace {

// The files an installation keeps beside the group files, and the names the operations write.
constexpr std::array<std::string_view, 5> kInstallationFiles = {
    "SKUPINY.CIT", "LIST.LST", "TEMP.LST", "12345678.910", ".12345678.910.INTENT",
};

// The links on drive C that the start checks for and the archivers are run through.
constexpr std::array<std::string_view, 3> kArchiverLinks = {"PKZIP.EXE", "PKUNZIP.EXE", "UKAZ.EXE"};

// The match is exact, so upper must already be in upper case, as the lists are.
[[nodiscard]] bool IsOneOf(std::string_view upper, const auto& names) {
    return std::find(names.begin(), names.end(), upper) != names.end();
}

// The name a DOS path (parted at either slash) or a host path (from '/') ends in, and its
// directory: "." for a bare name.
struct PathParts {
    std::string_view dir;
    std::string_view name;
};

[[nodiscard]] PathParts PartsOf(std::string_view dosPath) {
    const std::size_t slash = dosPath.find_last_of("\\/:");
    if (slash == std::string_view::npos) {
        return {".", dosPath};
    }
    // The separator stays with the directory: "C:\PKZIP.EXE" gives "C:\" and "PKZIP.EXE". Without
    // it, the root "/" would become an empty directory.
    return {dosPath.substr(0, slash + 1), dosPath.substr(slash + 1)};
}

[[nodiscard]] bool SameDirectory(const dos::FileSystem& fs, std::string_view dir,
                                 std::string_view other) {
    try {
        std::error_code ignored;
        // The directories themselves are compared, so two spellings of one directory match, and so
        // does a link to it. The error_code overload gives false instead of throwing.
        return std::filesystem::equivalent(fs.toHost(dir), fs.toHost(other), ignored);
    } catch (const dos::DosError&) {
        return false;  // a directory that cannot be found is not the catalogue's
    }
}

}  // namespace

bool IsCatalogueName(std::string_view name) {
    const std::string upper = UpperCase(name);
    if (IsOneOf(upper, kInstallationFiles) || IsOneOf(upper, kArchiverLinks)) {
        return true;
    }
    return std::any_of(kGroups.begin(), kGroups.end(), [&upper](const Group& group) {
        const GroupFiles files = FilesOf(group);
        // The table's base names are in upper case, so a note stored as ".HRY.intent" matches
        // through upper.
        return upper == files.recordFile || upper == files.counterFile ||
               upper == files.archiveFile || upper == "." + files.baseName + ".INTENT";
    });
}

bool IsArchiverLink(const dos::FileSystem& fs, std::string_view dosPath) {
    const PathParts parts = PartsOf(dosPath);
    return IsOneOf(UpperCase(parts.name), kArchiverLinks) && SameDirectory(fs, parts.dir, "C:\\");
}

bool IsCatalogueFile(const dos::FileSystem& fs, std::string_view dosPath) {
    const PathParts parts = PartsOf(dosPath);
    return IsCatalogueName(parts.name) &&
           (SameDirectory(fs, parts.dir, ".") || IsArchiverLink(fs, dosPath));
}

std::optional<std::string> NoFileThere(dos::EntryKind kind) {
    switch (kind) {
        case dos::EntryKind::directory:
            return "a directory";
        case dos::EntryKind::link:
            return "a symbolic link";
        case dos::EntryKind::fifo:
            return "a FIFO";
        case dos::EntryKind::other:
            return "a device or socket";
        // An absent name is no obstacle, so it counts like a regular file.
        case dos::EntryKind::none:
        case dos::EntryKind::regular:
            break;
    }
    return std::nullopt;
}

}  // namespace catalog
