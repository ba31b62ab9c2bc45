#pragma once

#include <string>
#include <string_view>

#include "ui/dos/FileSystem.h"

namespace catalog {

// The command lines that maintain a group's archive, joined exactly as the archivers expect
// them. base is the group's base name (the archivers add ZIP), member the 12-character
// file-name field as stored, trailing blanks included, path the full path of a file to add,
// dir a destination directory ending in a backslash.
[[nodiscard]] std::string AddCommand(std::string_view base, std::string_view path);
[[nodiscard]] std::string RemoveCommand(std::string_view base, std::string_view member);
[[nodiscard]] std::string ExtractCommand(std::string_view base, std::string_view member,
                                         std::string_view dir);
[[nodiscard]] std::string ViewCommand(std::string_view base, std::string_view member);
[[nodiscard]] std::string DuplicateCheckCommand(std::string_view base);

// The status of a run whose program could not be started: not found, not runnable, or its
// output file could not be created. Such a run counts as failed like a non-zero exit, so the
// callers show their own failure text rather than the shell's.
inline constexpr int kNotRun = -1;

// Each runner runs its command line in the current directory, then deletes the list file
// (a missing one is no error; any other failure to delete it is thrown), and returns the exit
// status: 0 for success, kNotRun when the program could not be started. The caller decides
// what a failed run means.
[[nodiscard]] int RunAdd(const dos::FileSystem& fs, std::string_view base, std::string_view path);
[[nodiscard]] int RunRemove(const dos::FileSystem& fs, std::string_view base,
                            std::string_view member);
[[nodiscard]] int RunExtract(const dos::FileSystem& fs, std::string_view base,
                             std::string_view member, std::string_view dir);
[[nodiscard]] int RunView(const dos::FileSystem& fs, std::string_view base,
                          std::string_view member);

// Whether the archive already holds the file: runs Ukaz, reads "LIST.LST" item by item (items
// end at commas and line ends, leading blanks dropped) and looks for name inside any item,
// without regard to case, as the archivers match members; then deletes the list file. A failed run
// never counts as "not there": it throws the failure Ukaz reported (the standard text after the
// last ": " of the last line it wrote; "Unprintable error" for any other text), "File not found"
// when Ukaz could not be started. An archive that does not exist yet lists nothing and succeeds. A
// failure to read or delete the listing is thrown too.
[[nodiscard]] bool RunDuplicateCheck(const dos::FileSystem& fs, std::string_view base,
                                     std::string_view name);

}  // namespace catalog
