#pragma once

#include <filesystem>
#include <string>

#include "archivers/Commands.h"
#include "archivers/Progress.h"
#include "dos/FileSystem.h"

namespace archivers {

// The tools' operations. Paths are DOS paths resolved through fs (or host paths starting with
// '/'); each returns what the tool prints on standard output and throws DosError on failure,
// progress saying which step failed.

// pkzip: updates serialised by the archive's lock, a stopped append settled first; an append
// on the disk before its intent goes, a rewritten archive before it replaces the old one (see
// ArchiveLock, Append, NewArchive).

// Stores the file under its bare name. A new member is appended (see appendSuits for when the
// archive is rewritten instead); a member of that name (without regard to case) is replaced,
// keeping the spelling it was stored with (the one stored exactly so, where names differ only
// in case), and the other spellings go. The archive is created when missing (a 0-byte file
// counts as one without members) and refused when damaged.
[[nodiscard]] std::string addFile(const dos::FileSystem& fs, const AddCommand& command,
                                  Progress& progress);

// Stores every file the list names as a new member, in one run that adds all of them or none:
// one append (or, where an append does not suit, one rewrite). A name the archive holds already,
// or that the list holds twice, without regard to case, is refused ("File already exists").
[[nodiscard]] std::string addFiles(const dos::FileSystem& fs, const AddListCommand& command,
                                   Progress& progress);

// Takes every member of that name (without regard to case) out of the archive. A member or
// archive that is not there is no failure: what the caller relies on, the member being gone,
// holds. An archive left without members is deleted.
[[nodiscard]] std::string deleteMember(const dos::FileSystem& fs, const DeleteCommand& command,
                                       Progress& progress);

// Rewrites the archive when directories that appends of an earlier layout left lie between its
// members, under its lock and as a delete rewrites it; true when it did. A missing archive has
// none. Throws DosError.
[[nodiscard]] bool compactArchive(const std::filesystem::path& archive, const std::string& shown,
                                  Progress& progress);

// pkunzip and ukaz: the archive read as it lies.

// Writes the member into the directory (see extractMember): of members whose names differ
// only in case, the one stored exactly as asked, else the first. Without overwrite a file of
// that name is left alone and the extraction fails with "File already exists".
[[nodiscard]] std::string extractFile(const dos::FileSystem& fs, const ExtractCommand& command,
                                      Progress& progress);

// The member names as stored, one a line, escaped for the terminal; nothing else, since the
// caller searches every line of the output for a file name. An archive that does not exist
// has no members.
[[nodiscard]] std::string listMembers(const dos::FileSystem& fs, const ListCommand& command,
                                      Progress& progress);

}  // namespace archivers
