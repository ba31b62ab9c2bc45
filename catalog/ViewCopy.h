#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dos/Fd.h"
#include "dos/FileSystem.h"

namespace catalog {

// Where a file of the working directory that has the entry's name waits while the entry is
// viewed.
inline constexpr std::string_view kSetAsideName = "12345678.910";

// The note beside a set-aside file: its own name and, once the extraction made it, what proves
// the copy (its identity, size and CRC-32). Held locked while the view runs, so that only a
// note whose view died is acted on.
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
    // The copy goes, while the name is still that file.
    void DeleteCopy();
    void PutBack();
    // After a failure: the copy deleted and the set-aside file put back, as far as the run got.
    // The standard text of the first step that failed, the other still tried.
    [[nodiscard]] std::optional<std::string> Undo();

private:
    const dos::FileSystem& fs_;
    std::string name_;
    std::optional<std::filesystem::path> setAside_;  // the file's own host path while aside
    dos::Fd copy_;  // the extracted copy, held open so that its identity stays its own
    dos::Fd note_;  // held locked while something is set aside

    void WriteNote(std::string_view text);
    void DropNote();
};

// A view's note as found at kSetAsideNote, judged without changing anything.
enum class ViewNoteState {
    none,      // no note
    inUse,     // its view is running
    stale,     // no set-aside file waits: a note that the next start or a repair removes
    stranded,  // its view died with a file set aside: the next start or a repair puts it back
    refused,   // not a note MORAK wrote: never acted on (why says what it is)
};
struct ViewNote {
    ViewNoteState state = ViewNoteState::none;
    std::string name;  // the set-aside file's own name, for stale and stranded
    std::string why;   // for refused: "a directory", "names no bare file name", ...
};
[[nodiscard]] ViewNote JudgeViewNote(const dos::FileSystem& fs);

// What putting back a stranded set-aside file did.
struct PutBackDone {
    std::string name;  // the file's own name
    // Empty when it is back under its own name. Otherwise that name was taken by a file that is
    // not provably the view's copy: both stay, the set-aside file under this free name, which
    // the user must be told.
    std::string keptAs;
    // Nothing was set aside: only the note of a view that died was removed.
    bool noteOnly = false;

    // The file it is about: the set-aside name, or the note's.
    [[nodiscard]] std::string_view what() const { return noteOnly ? kSetAsideNote : kSetAsideName; }

    // One line for who asks ("HANOI.PAS put back from 12345678.910").
    [[nodiscard]] std::string text() const;
    // The same for a box, in short lines.
    [[nodiscard]] std::string notice() const;
};

// At start: a set-aside file whose view died (a kill -9) comes back under its own name, after
// the copy that took the name has gone when it is provably that view's copy (the same file,
// size and CRC-32 as the note says). A name taken by any other file is left alone, and the
// set-aside file comes back beside it under a free name. A note that MORAK did not write (one
// that names a path, is too long or no regular file) is never acted on. Nothing when there was
// nothing to do; a note of a view that died with nothing set aside is removed.
[[nodiscard]] std::optional<PutBackDone> PutBackStrandedSetAside(const dos::FileSystem& fs);

}  // namespace catalog
