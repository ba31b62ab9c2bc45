#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archivers/ArchiveFile.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"

namespace archivers {

// The directory members are extracted into, held open so that every step acts on the same
// directory: opened by its path (a link to it followed, as the caller named it), or the
// caller's own descriptor of it (duplicated), so that nothing put in a folder's place meanwhile
// is followed.
class ExtractionDirectory {
public:
    // construction
    // Throws DosError ("Path not found" for a path that leads to no directory).
    explicit ExtractionDirectory(const std::filesystem::path& path);
    explicit ExtractionDirectory(int held);
    ExtractionDirectory(const ExtractionDirectory&) = delete;
    ExtractionDirectory& operator=(const ExtractionDirectory&) = delete;
    ~ExtractionDirectory();

    // queries
    [[nodiscard]] int fd() const { return fd_; }
    // The entry that is name to DOS: the exact spelling, else one that differs only in case.
    [[nodiscard]] std::optional<std::string> entryLike(const std::string& name) const;

    // operations
    // Reads the entries once, for many members extracted in turn: a name is then looked up
    // among them (and those the extractions gave) rather than in a reading of the whole
    // directory each time. Throws DosError.
    void readEntries();
    void named(const std::string& name);

private:
    void forEachEntry(const std::function<void(std::string_view)>& visit) const;

    int fd_;
    std::optional<std::vector<std::string>> entries_;  // sorted by dos::nameBefore
};

// What extraction does with a file of the member's name that is already in the directory.
enum class Existing {
    keep,     // leave it alone and fail with "File already exists"
    replace,  // replace the file itself (a symlink is replaced, never followed)
};

// Writes the member into the host directory under its bare name (what follows the last '/'
// or '\'), so that no name reaches outside the directory. The data goes into a new file of
// the directory that has no name yet (or a hidden temporary one where the file system cannot
// do that) and gets the name only when it has been read to its end with the CRC checked:
// damage leaves nothing behind, and neither does an interruption. An existing entry whose
// name differs only in case is the same file. The file gets the member's modification time,
// and the mode 0644 with the executable bits of the member's Unix mode where the archive
// records one, less the umask (see MemberAttributes); it never becomes a link. Returns the
// name the file has in the directory. Like unzip it does not wait for the disk: the archive keeps
// the durable copy, and most extractions are a file to view and delete again.
[[nodiscard]] std::string extractMember(const ArchiveFile& archive, const MemberRecord& record,
                                        const std::filesystem::path& directory, Existing existing,
                                        Progress& progress);
// The same into a directory held open.
[[nodiscard]] std::string extractMember(const ArchiveFile& archive, const MemberRecord& record,
                                        ExtractionDirectory& directory, Existing existing,
                                        Progress& progress);

}  // namespace archivers
