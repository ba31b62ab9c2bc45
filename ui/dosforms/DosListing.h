#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"

// How the drive, directory and file lists read a directory and spell its paths.
namespace ui {

// The drive letter a DOS path names ("d:\OUT" gives 'D'); 0 when it names none ("\OUT", "X.C").
[[nodiscard]] char driveLetterOf(std::string_view path);

// The directories from the root down to a directory's full path: "C:\MORAK\SRC" gives "C:\",
// "C:\MORAK" and "C:\MORAK\SRC"; a root gives itself.
[[nodiscard]] std::vector<std::string> pathAndParents(std::string_view path);

// A name below a directory, with one backslash between them ("C:\" and "X" give "C:\X").
[[nodiscard]] std::string joinPath(std::string_view dir, std::string_view name);

// Whether a file name matches a DOS wildcard pattern ("*.*", "*.C", "A?.TXT"), without regard
// to case. As DOS has it, a name without a dot matches a pattern ending in ".*".
[[nodiscard]] bool matchesPattern(std::string_view name, std::string_view pattern);

// Whether a name listed in a directory is the host's own bytes for its entry (a name code page
// 852 cannot hold, kept in UTF-8) rather than 852 text that only looks like it: such a name is
// shown as its characters. Only a name that may be one is asked of the host.
[[nodiscard]] bool keepsHostBytes(const dos::FileSystem& fs, std::string_view dir,
                                  std::string_view name);

// The entries in the order of a DOS list: by the collation of the list boxes, without regard
// to case; names equal but for case keep the order they came in.
void sortAsDosLists(std::vector<dos::DirEntry>& entries);

}  // namespace ui
