#pragma once

#include <string>
#include <string_view>

#include "ui/dos/FileSystem.h"

namespace catalog {

// The text with the letters a to z in upper case; letters of code page 852 stay as they are.
[[nodiscard]] std::string UpperCase(std::string_view text);

// A file name as the messages show it ("File TETRIS.C already in MORAK."): in upper case,
// without leading or trailing blanks.
[[nodiscard]] std::string ShownName(std::string_view fileName);

// Whether the catalogue can hold a file of that name: 1 to 12 characters of printable ASCII,
// none of them a blank or a comma. The file-name field is 12 characters wide and trimmed of its
// blanks, the command lines part their words at blanks and the archive's listing its items at
// commas.
[[nodiscard]] bool FitsCatalogue(std::string_view name);

// Whether the file at a DOS path is one of the catalogue's own files in the current directory:
// a group's record file, counter file or archive, the group list, the help, a settings file, a
// list file or the set-aside name of a view. Filing one would let the add offer to delete it,
// and an archive would be filed into itself.
[[nodiscard]] bool IsCatalogueFile(const dos::FileSystem& fs, std::string_view dosPath);

}  // namespace catalog
