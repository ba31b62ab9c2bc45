#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/FileSystem.h"

namespace catalog {

// The text with the letters a to z in upper case; letters of code page 852 stay as they are.
[[nodiscard]] std::string UpperCase(std::string_view text);

// A file name as the messages show it ("File TETRIS.C already in MORAK."): in upper case,
// without leading or trailing blanks.
[[nodiscard]] std::string ShownName(std::string_view fileName);

// The name a fixed-width field stands for: its leading and trailing blanks are no part of it.
[[nodiscard]] std::string_view WithoutBlanks(std::string_view field);

// Whether the catalogue can hold a file of that name: 1 to 12 characters of printable ASCII,
// none of them a blank, a comma, ">", "<", "|" or "\". The file-name field is 12 characters wide
// and trimmed of its blanks, the archive's listing parts its items at commas, a DOS path takes a
// backslash for a directory, and the DOS shell's command lines take the others for redirection.
[[nodiscard]] bool FitsCatalogue(std::string_view name);

// Whether a name holds a directory: a slash or a backslash. A file of such a name is elsewhere
// than the name says, and what is extracted for it is not.
[[nodiscard]] bool NamesAPath(std::string_view name);

// Whether a name is one of the catalogue's own, refused for filing wherever the file lies and
// for viewing: the group table, a group's record, counter and archive files and its note, the
// list files, the set-aside name of a view and its note, and the archiver links. A view would
// put its copy in the place of such a file while another MORAK may read it, and an add could
// offer to delete it. HELP.TXT and the colour and format settings are none of them: a view sets
// them aside and puts them back as any other file.
[[nodiscard]] bool IsCatalogueName(std::string_view name);

// Whether the file at a DOS path (or a host path, from '/') is one of the catalogue's own files:
// a catalogue name in the current directory, or an archiver link. An extraction never
// replaces one.
[[nodiscard]] bool IsCatalogueFile(const dos::FileSystem& fs, std::string_view dosPath);

// Whether the file at a path is one of the archiver links C:\PKZIP.EXE, C:\PKUNZIP.EXE and
// C:\UKAZ.EXE that the start looks for: the pickers never offer them.
[[nodiscard]] bool IsArchiverLink(const dos::FileSystem& fs, std::string_view dosPath);

// What stands at a catalogue file's name that is no file, in words ("a symbolic link", "a
// FIFO"); nothing for a regular file or for nothing at all.
[[nodiscard]] std::optional<std::string> NoFileThere(dos::EntryKind kind);

}  // namespace catalog
