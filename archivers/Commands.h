#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace archivers {

// pkzip -a ARCH PATH: store the file at PATH in the archive under its bare name.
struct AddCommand {
    std::string archive;
    std::string path;
};

// pkzip -d ARCH MEMBER: take the member out of the archive.
struct DeleteCommand {
    std::string archive;
    std::string member;
};

// pkzip -a ARCH @LIST: store every file the list names, one path a line, in one run: all of
// them or none.
struct AddListCommand {
    std::string archive;
    std::string list;
};

using PkzipCommand = std::variant<AddCommand, AddListCommand, DeleteCommand>;

// pkunzip -e [-o] ARCH MEMBER [DIR]: write the member into DIR (the current directory when
// left out); -o replaces a file of that name.
struct ExtractCommand {
    std::string archive;
    std::string member;
    std::string directory;  // empty: the current directory
    bool overwrite = false;
};

// ukaz ARCH: the member names, one a line.
struct ListCommand {
    std::string archive;
};

inline constexpr std::string_view pkzipUsage =
    "usage: pkzip -a ARCHIVE FILE | pkzip -a ARCHIVE @LIST | pkzip -d ARCHIVE MEMBER";
inline constexpr std::string_view pkunzipUsage =
    "usage: pkunzip -e [-o] ARCHIVE MEMBER [DIRECTORY]";
inline constexpr std::string_view ukazUsage = "usage: ukaz ARCHIVE";

// What --help says after the usage line.
inline constexpr std::string_view pkzipHelp =
    "MORAK's archiver. -a stores FILE in the ZIP archive under its bare name, replacing a\n"
    "member of that name; -a @LIST stores every file LIST names, one path a line, all in\n"
    "one run or none, each a name the archive does not hold yet; -d takes MEMBER out.\n"
    "ARCHIVE without an extension is ARCHIVE.ZIP.\n";
inline constexpr std::string_view pkunzipHelp =
    "MORAK's extractor. -e writes MEMBER of the ZIP archive into DIRECTORY (the current\n"
    "directory by default) under its bare name; -o replaces a file of that name.\n"
    "ARCHIVE without an extension is ARCHIVE.ZIP.\n";
inline constexpr std::string_view ukazHelp =
    "MORAK's lister: the member names of the ZIP archive, one a line. ARCHIVE without an\n"
    "extension is ARCHIVE.ZIP; an archive that does not exist has no members.\n";

// The command a tool's arguments (program name left out) ask for; nullopt for bad usage.
// Options are read without regard to case, as DOS reads them.
[[nodiscard]] std::optional<PkzipCommand> parsePkzip(std::span<const std::string> args);
[[nodiscard]] std::optional<ExtractCommand> parsePkunzip(std::span<const std::string> args);
[[nodiscard]] std::optional<ListCommand> parseUkaz(std::span<const std::string> args);

}  // namespace archivers
