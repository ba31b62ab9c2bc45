#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Helpers.h"
#include "dos/CommandShell.h"
#include "dos/DosError.h"
#include "dos/FileSystem.h"

namespace catalog {

// The command lines that maintain a group's archive, as the words the archivers are given and
// the list file their console output goes to. base is the group's base name (the archivers add
// ZIP; an empty one is left out), member the 12-character file-name field as stored (its blanks
// are no part of the name), path the full path of a file to add, dir a destination directory
// ending in a backslash. Each path stays one word, blanks and all. The list files are the
// program's own scratch files, made anew for each run.
[[nodiscard]] dos::CommandLine PkzipAddLine(std::string_view base, std::string_view path);
// Every file a list file names, one path a line, in one run: "pkzip -a base @list".
[[nodiscard]] dos::CommandLine PkzipAddListLine(std::string_view base, std::string_view list);
[[nodiscard]] dos::CommandLine PkzipDeleteLine(std::string_view base, std::string_view member);
// What an extraction does with a file of the member's name already in dir: replace it ("-o",
// once the user has said so), or leave it alone, the unzipper then failing with "File already
// exists", so that a file that appeared after any question is never replaced unasked.
enum class ExistingFile { replace, keep };
[[nodiscard]] dos::CommandLine PkunzipExtractLine(std::string_view base, std::string_view member,
                                                  std::string_view dir,
                                                  ExistingFile existing = ExistingFile::replace);
[[nodiscard]] dos::CommandLine PkunzipViewLine(std::string_view base, std::string_view member);
[[nodiscard]] dos::CommandLine UkazLine(std::string_view base);

// What one run of an archiver came to.
struct ArchiverRun {
    int status = 0;  // the exit status
    // Set when the program could not be started: not found, not runnable, or its list file
    // could not be made. Such a run counts as failed like a non-zero exit.
    std::optional<dos::ErrorCode> notStarted;
    // The one-line reason a failed archiver gave on its status channel ("pkzip: writing the new
    // HRY.ZIP: Disk full"), empty when it gave none.
    std::string reason;

    [[nodiscard]] bool ok() const { return !notStarted && status == 0; }
};

// The standard error a reason names after its last ": " ("pkunzip: X.C: File not found");
// "Unprintable error" for a reason that names none.
[[nodiscard]] dos::ErrorCode ReasonCode(std::string_view reason);

// Hears the archiver's progress while it runs: the percent of its input read so far.
using ProgressReport = std::function<void(int percent)>;

// Each runner runs its command line in the current directory with the helper its program word
// names, then deletes the list file (a missing one is no error; any other failure to delete it
// is thrown), and says how the run went. The caller decides what a failed run means. Where this
// user cannot write the current directory (a catalogue others keep), the list file goes to a
// private directory of the user's instead, which goes with it.
[[nodiscard]] ArchiverRun RunAdd(const dos::FileSystem& fs, const Helpers& helpers,
                                 std::string_view base, std::string_view path,
                                 const ProgressReport& progress = {});
[[nodiscard]] ArchiverRun RunAddList(const dos::FileSystem& fs, const Helpers& helpers,
                                     std::string_view base, std::string_view list,
                                     const ProgressReport& progress = {});
[[nodiscard]] ArchiverRun RunRemove(const dos::FileSystem& fs, const Helpers& helpers,
                                    std::string_view base, std::string_view member);
[[nodiscard]] ArchiverRun RunExtract(const dos::FileSystem& fs, const Helpers& helpers,
                                     std::string_view base, std::string_view member,
                                     std::string_view dir, const ProgressReport& progress = {},
                                     ExistingFile existing = ExistingFile::replace);
[[nodiscard]] ArchiverRun RunView(const dos::FileSystem& fs, const Helpers& helpers,
                                  std::string_view base, std::string_view member);

// A run of that command line that could not start now, for what lies in its list file's place
// (a directory, which is never removed), with its reason: asked before anything is written for
// the run, so that such an operation changes nothing. Nothing when nothing stands in its way.
[[nodiscard]] std::optional<ArchiverRun> BlockedRun(const dos::FileSystem& fs,
                                                    const dos::CommandLine& line);

// The items of the archive's listing: Ukaz's output read item by item (items end at commas and
// line ends, leading blanks dropped), the list file deleted afterwards. A failed run never
// passes for an empty listing: it throws the failure Ukaz reported (the standard text after the
// last ": " of its reason, or of the last line it wrote; "Unprintable error" for any other
// text), and the failure that kept Ukaz from starting ("File not found" without Ukaz). An
// archive that does not exist yet lists nothing and succeeds. A failure to read or delete the
// listing is thrown too.
[[nodiscard]] std::vector<std::string> ListArchive(const dos::FileSystem& fs,
                                                   const Helpers& helpers, std::string_view base);

// Whether the archive's listing holds the name inside any item, without regard to case, as the
// archivers match members; fails as ListArchive does.
[[nodiscard]] bool RunDuplicateCheck(const dos::FileSystem& fs, const Helpers& helpers,
                                     std::string_view base, std::string_view name);

}  // namespace catalog
