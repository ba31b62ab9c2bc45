#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"

namespace store {

// What can be wrong with a catalogue: its three kinds of file per group must agree.
enum class ProblemKind {
    recordFileUnreadable,  // the record file cannot be read
    partialRecord,         // its length is not a whole number of records
    counterMissing,        // no counter file: nothing can be added to the group
    counterUnreadable,     // a counter file without a number, or that cannot be read
    counterDisagrees,      // the counter is not the number of records
    archiveUnreadable,     // the archive cannot be read as one
    oldDirectories,        // directories that earlier appends left between the members
    recordWithoutMember,   // a listed entry whose file the archive does not hold
    memberWithoutRecord,   // a member that no listed entry names
    nameListedTwice,       // two listed entries of one name
    memberDamaged,         // a member whose data does not read back whole, CRC and all
    memberUnreadable,      // a member stored in a way MORAK does not read
    operationInterrupted,  // the group's intent file, left by an interrupted operation
    appendInterrupted,     // the archive's intent file, left by an interrupted append
    listFileLeft,          // a list file of an archiver run left behind
    notAFile,              // a link, directory, FIFO or device where a catalogue file belongs
    foreignNote,           // a file at a note's name that is no note MORAK writes
    setAsideLeft,          // a file that a view which did not end set aside
    viewNoteLeft,          // the note of a view that did not end, with nothing set aside
    listFileBlocked,       // a directory where an archiver run makes its list file
    archiverMissing,       // an archiver the start looks for is missing (see Archivers.h)
    underWay,              // another run is changing the group now: it holds the group's lock
    runLeftFile,           // a file that a run killed midway left under a name MORAK gives it
};

// One problem: where it lies (a file of the catalogue, or an entry's or member's name, as a
// terminal may show it) and what it is, in words that say what the user can do about it.
struct Problem {
    ProblemKind kind;
    const catalog::Group* group = nullptr;  // nullptr for the catalogue's own files
    std::string name;                       // the file or entry it is about
    std::string finding;                    // what is wrong, and what to do, in words for the user

    friend bool operator==(const Problem&, const Problem&) = default;
};

// Proves one group whole, changing nothing: the record file against the counter, every listed
// entry against the archive's members (names without regard to case) and back, every member's
// data read through with its CRC compared, and the intent files of interrupted operations. The
// archive is read as pkunzip reads it (the old archive beside an append under way), except
// that a stopped append is not settled: the archive is read as settling it would leave it,
// and its intent is a problem. What is odd in an archive that reads as other archivers read it
// (bytes in front of it, a comment cut short, records that overstate sizes) is no problem:
// each such line goes to note, when given.
//
// The check never waits: it holds the group's lock while it reads, taken without waiting
// unless the caller holds it (held, a repair's), so that no add or remove starts halfway
// through; when another run holds it, that run's change is under way, and the group is said
// to be so (one problem, underWay) and read no further.
[[nodiscard]] std::vector<Problem> CheckGroup(
    const dos::FileSystem& fs, const catalog::Group& group,
    const std::function<void(const std::string& note)>& note = {},
    const catalog::GroupLock* held = nullptr);

// The list files that an archiver run killed midway left (LIST.LST, TEMP.LST), or a directory
// in a list file's place (which keeps every archiver run that writes it from starting). A list
// file while a run holds the directory's lock is that run's, and no problem.
[[nodiscard]] std::vector<Problem> CheckListFiles(const dos::FileSystem& fs);

// The catalogue's own files that no group owns: the list files (CheckListFiles), what is not a file
// where one belongs (SKUPINY.CIT, HELP.TXT, the settings, the set-aside name), and a view's note
// that is not MORAK's or was left by a view that did not end.
[[nodiscard]] std::vector<Problem> CheckCatalogueFiles(const dos::FileSystem& fs);

}  // namespace store
