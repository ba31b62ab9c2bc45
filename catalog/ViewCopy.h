#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ui/dos/Fd.h"
#include "ui/dos/FileSystem.h"

namespace catalog {

// Where a file of the working directory that has the entry's name waits while the entry is
// viewed.
inline constexpr std::string_view kSetAsideName = "12345678.910";

// The note beside a set-aside file: its own name and, once the extraction made it, the copy's
// identity. Held locked while the view runs, so that only a note whose view died is acted on.
inline constexpr std::string_view kSetAsideNote = ".12345678.910.intent";

// What one view does in the working directory, so that its end, or its failure, undoes exactly
// that: a file of the entry's name set aside under kSetAsideName (and noted, synced, before it
// moves), the extracted copy under the name, then the copy deleted and the set-aside file back
// under its own name, letter case and all, with its content, mode and time. Another MORAK on
// the same catalogue may be viewing at the same time: this run renames back only a set-aside
// file it made, and deletes only a copy its own extraction made.
class ViewCopy {
public:
    // name: the entry's name as it names a file, without blanks.
    ViewCopy(const dos::FileSystem& fs, std::string name);

    // A file of the entry's name goes aside; a set-aside file already there (or another view's
    // note) is "File already exists", and nothing moves.
    void SetAside();
    // The extraction made the file that now has the name (its run succeeded): it is this run's
    // copy. Without -o the unzipper never replaces a file, so only a successful run made it.
    void CopyMade();
    void DeleteCopy();
    void PutBack();
    // After a failure: the copy deleted and the set-aside file put back, as far as the run got.
    // The standard text of the first step that failed, the other still tried.
    [[nodiscard]] std::optional<std::string> Undo();

private:
    const dos::FileSystem& fs_;
    std::string name_;
    std::optional<std::filesystem::path> setAside_;  // the file's own host path while aside
    bool copyMade_ = false;
    dos::Fd note_;  // held locked while something is set aside

    void WriteNote(std::string_view text);
    void DropNote();
};

// At start: a set-aside file whose view died (a kill -9) comes back under its own name, after
// the copy that took the name, when it is that view's copy, has gone. A name taken by any other
// file is left alone, and so is everything then. What was done, for who asks; nothing when
// there was nothing to do.
[[nodiscard]] std::optional<std::string> PutBackStrandedSetAside(const dos::FileSystem& fs);

}  // namespace catalog
