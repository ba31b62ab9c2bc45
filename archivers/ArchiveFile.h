#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archivers/MappedFile.h"
#include "archivers/Progress.h"
#include "archivers/ZipLayout.h"
#include "dos/Fd.h"

namespace archivers {

// A member found by name: its place in the central directory and its record.
struct FoundMember {
    std::uint64_t index = 0;
    MemberRecord record;
};

// The members found by name, and how much of the space the members' data takes up belongs to
// no member (the directories that appends left behind), as the records alone tell it: a local
// header is taken to hold the central record's extra field, a data descriptor 16 bytes.
struct Lookup {
    std::vector<FoundMember> found;
    std::uint64_t gaps = 0;
};

// A member as it lies in the archive: its record, and where its bytes (local header, data and
// data descriptor) end; they begin at the record's local offset.
struct MemberExtent {
    std::uint64_t index = 0;
    MemberRecord record;
    std::uint64_t end = 0;
};

// Which bytes of the archive file are the archive to read: its first length bytes, except that
// from directoryAt on they are read from savedAt, where an append under way or stopped saved
// the old directory, when savedAt is given.
struct ArchiveView {
    std::uint64_t length = 0;
    std::uint64_t directoryAt = 0;
    std::optional<std::uint64_t> savedAt;
};

// Where an archive's members begin, as its central directory places them, in the order they lie
// (see checkDirectory): for an archive whose members' local headers are checked as each member
// is read, rather than all of them first.
struct MemberStarts {
    struct Start {
        std::uint64_t offset = 0;
        std::uint64_t index = 0;  // in the directory
        bool checked = false;     // its local header was read and checked with the directory
    };
    std::vector<Start> starts;
    std::string shown;  // the archive, in notes
};

// An archive opened for reading, its bytes mapped and its end record found. Only a regular
// file is an archive: a directory, FIFO, device or socket is refused with that reason, and a
// FIFO is never waited on. The directory and what follows it are read into memory of its own:
// an append writes over them, never over the members before them, so what was read stays the
// archive as it was.
class ArchiveFile {
public:
    // construction
    // Reads the archive through fd (open for reading; the caller keeps it open): the view when
    // one is given (what settling a stopped append would leave), else the whole file. shown
    // names the archive in reasons.
    ArchiveFile(int fd, const std::string& shown, Progress& progress,
                std::optional<ArchiveView> view = std::nullopt);
    // The whole file, mapped as it lies, directory too: an update's, which holds the lock and
    // reads the directory only before it writes over it.
    struct Mapped {};
    ArchiveFile(int fd, const std::string& shown, Progress& progress, Mapped);

    // queries
    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const struct stat& status() const { return status_; }
    [[nodiscard]] const MappedFile& mapping() const { return mapping_; }
    [[nodiscard]] Bytes bytes() const { return mapping_.bytes(); }
    [[nodiscard]] const DirectoryEnd& end() const { return end_; }
    [[nodiscard]] CentralDirectory directory() const { return {bytes(), end_}; }
    // Every member whose name equals name without regard to case, in directory order.
    [[nodiscard]] std::vector<FoundMember> find(std::string_view name) const;
    // The same, with the gaps between the members.
    [[nodiscard]] Lookup survey(std::string_view name) const;
    // Every member in directory order, the structure checked (see checkStructure) and each
    // local header against its record (see checkLocalHeader), as a rewrite asks before it
    // copies the members. A record that overstates its member's size is refused too: the
    // rewrite would copy it as it is.
    [[nodiscard]] std::vector<MemberExtent> checkedLayout() const;
    // Whether appends of an earlier layout left directories between the members: the last of
    // them ends just where the member furthest into the archive begins.
    [[nodiscard]] bool holdsOldDirectories() const;
    // The member's stored data (see memberData). Where the archive's local headers are checked
    // as the members are read (see checkDirectory), the member's is checked first as
    // checkStructure checks every one: it names the record's file, and its data ends before the
    // next member begins (else ArchiveDamage); a record that overstates its size is noted.
    [[nodiscard]] StoredMember member(const MemberRecord& record, Progress& progress) const;

    // operations
    // From now on each member's local header is checked as the member is read, by where the
    // members begin.
    void checkAsRead(MemberStarts starts) { starts_ = std::move(starts); }

    int fd_;
    struct stat status_ {};
    MappedFile mapping_;
    DirectoryEnd end_;
    std::optional<MemberStarts> starts_;
};

// Throws "Path/File access error" when a symbolic link stands at path, progress saying so: an
// archive is the file of that name, never what a link planted there points to.
void requireNoLink(const std::filesystem::path& path, const std::string& shown, Progress& progress);

// The descriptor of the archive at path (never through a link), open for reading; nullopt when
// nothing is there.
[[nodiscard]] std::optional<dos::Fd> openArchive(const std::filesystem::path& path);

// Of the members found (at least one), the one stored exactly as name, else the first.
[[nodiscard]] const FoundMember& preferred(const std::vector<FoundMember>& found,
                                           std::string_view name);

// What a file of that mode is, for a reason: "a directory", "a FIFO", "a symbolic link", ...
[[nodiscard]] const char* fileKind(mode_t mode);

// Throws "Path/File access error" unless st is a regular file, progress saying what it is
// instead ("HRY.ZIP is a directory, not a file").
void requireRegularFile(const struct stat& st, const std::string& shown, Progress& progress);

}  // namespace archivers
