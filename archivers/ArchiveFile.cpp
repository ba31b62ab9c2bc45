/*
 * Opens an archive without following links, maps its bytes, finds its end record and answers
 * questions about its members. The constructors fix which bytes count as the archive, and the
 * member functions then work from that mapping and end_. Lookups by name go by the central
 * directory alone, while checkedLayout also checks the local headers. What member does depends on
 * whether checkAsRead was called before it.
 */
#include "archivers/ArchiveFile.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "archivers/ArchiveNames.h"
#include "archivers/ArchiveStructure.h"
#include "archivers/Reason.h"
#include "archivers/WindowReader.h"
#include "dos/DosError.h"

namespace archivers {

// A regular file's mode would also reach the last line, so S_ISREG is tested before this is asked.
const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    return "not a regular file";
}

void requireRegularFile(const struct stat& st, const std::string& shown, Progress& progress) {
    if (!S_ISREG(st.st_mode)) {
        progress.now(named(shown) + " is " + fileKind(st.st_mode));
        throw dos::DosError(dos::ErrorCode::PathFileAccessError);
    }
}

void requireNoLink(const std::filesystem::path& path, const std::string& shown,
                   Progress& progress) {
    struct stat st {};
    // A failing lstat, as for a missing archive, passes silently; the later open reports it. For a
    // link requireRegularFile always throws.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        requireRegularFile(st, shown, progress);
    }
}

std::optional<dos::Fd> openArchive(const std::filesystem::path& path) {
    // O_NONBLOCK: a FIFO must be refused, not waited on for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        return std::nullopt;
    }
    // A link that appears after requireNoLink looked fails here too, because of O_NOFOLLOW.
    if (fd < 0) {
        dos::throwErrno(errno);
    }
    return dos::Fd(fd);
}

ArchiveFile::ArchiveFile(int fd, const std::string& shown, Progress& progress,
                         std::optional<ArchiveView> view)
    : fd_(fd) {
    if (::fstat(fd, &status_) != 0) {
        dos::throwErrno(errno);
    }
    requireRegularFile(status_, shown, progress);
    const auto size = static_cast<std::uint64_t>(status_.st_size);
    progress.now("reading " + named(shown));
    if (view && view->savedAt) {
        // The saved copy must lie wholly inside the file: with length 1000, directoryAt 900 and
        // savedAt 1200, the file needs at least 1300 bytes. directoryAt must not exceed length, as
        // the difference is unsigned.
        if (view->length > size || *view->savedAt + (view->length - view->directoryAt) > size) {
            dos::throwErrno(EIO);
        }
        mapping_ = MappedFile(fd, static_cast<std::size_t>(view->length),
                              static_cast<std::size_t>(view->directoryAt), *view->savedAt);
        end_ = findDirectoryEnd(bytes());
        return;
    }
    // The smaller of the two keeps the mapping within a file shorter than its view.
    const auto length = static_cast<std::size_t>(std::min(size, view ? view->length : size));
    mapping_ = MappedFile(fd, length);
    // This first search only tells where the directory starts, so that the second mapping knows
    // from which offset to read into memory; end_ must describe the bytes of that second mapping.
    const DirectoryEnd found = findDirectoryEnd(bytes());
    // The directory and what follows it read into memory of its own, and found again there.
    mapping_ = MappedFile(fd, length, static_cast<std::size_t>(found.offset), found.offset);
    end_ = findDirectoryEnd(bytes());
}

ArchiveFile::ArchiveFile(int fd, const std::string& shown, Progress& progress, Mapped) : fd_(fd) {
    if (::fstat(fd, &status_) != 0) {
        dos::throwErrno(errno);
    }
    requireRegularFile(status_, shown, progress);
    progress.now("reading " + named(shown));
    mapping_ = MappedFile(fd, static_cast<std::size_t>(status_.st_size));
    end_ = findDirectoryEnd(bytes());
}

std::vector<FoundMember> ArchiveFile::find(std::string_view name) const {
    return survey(name).found;
}

Lookup ArchiveFile::survey(std::string_view name) const {
    Lookup lookup;
    CentralDirectory records = directory();
    std::uint64_t first = end_.offset;
    std::uint64_t used = 0;
    for (std::uint64_t index = 0; const auto record = records.next(); ++index) {
        // Starting from the directory's offset, the minimum never passes it, so the subtraction
        // below cannot wrap; without members the span is zero.
        first = std::min(first, record->localOffset);
        used += LocalHeader::fixedSize + record->name.size() + record->extra.size() +
                record->compressedSize + (record->hasDescriptor() ? DataDescriptor::usual : 0);
        if (sameName(record->name, name)) {
            lookup.found.push_back({index, *record});
        }
    }
    // With the directory at 550 and members at 0 and 400 taking 100 and 150 bytes, 300 bytes
    // belong to no member. Records that claim more than the span give 0 instead of wrapping.
    lookup.gaps = end_.offset - first > used ? end_.offset - first - used : 0;
    return lookup;
}

std::vector<MemberExtent> ArchiveFile::checkedLayout() const {
    std::vector<MemberExtent> layout;
    layout.reserve(end_.entries);
    WindowReader descriptors(fd_, bytes().size());
    const auto check = [&](const MemberHeader& member) {
        const MemberRecord& record = member.record;
        if (member.place.overstated) {
            throw ArchiveDamage(named(escaped(record.name)) + "'s record overstates its size");
        }
        // A local header of another name is the structure's to refuse, with its reason.
        if (member.place.localName == record.name) {
            checkLocalHeader(member.bytes, end_, record);
        }
        // The local header's real size counts here, not the record's estimate: offset 100, a
        // header of 40 and data of 500 end at 640, and a descriptor of 16 moves the member's end
        // to 656.
        const std::uint64_t dataEnd =
            record.localOffset + member.bytes.size() + record.compressedSize;
        std::uint64_t descriptor = 0;
        if (record.hasDescriptor()) {
            // A descriptor's length varies, so enough for the longest is read and descriptorSize
            // decides how much of it belongs to the member.
            const auto after = descriptors.read(dataEnd, DataDescriptor::longest);
            if (!after) {
                dos::throwErrno(errno);
            }
            descriptor = descriptorSize(*after, record);
        }
        layout.push_back({member.index, record, dataEnd + descriptor});
    };
    (void)checkStructure(*this, {}, check);
    // A member whose local header is none was passed over: a damaged archive is not rewritten.
    if (layout.size() != end_.entries) {
        throw dos::DosError(dos::ErrorCode::DiskMediaError);
    }
    return layout;
}

StoredMember ArchiveFile::member(const MemberRecord& record, Progress& progress) const {
    if (starts_) {
        return checkedMember(*this, *starts_, record, progress);
    }
    return memberData(bytes(), end_, record);
}

bool ArchiveFile::holdsOldDirectories() const {
    std::uint64_t furthest = 0;
    CentralDirectory records = directory();
    while (const auto record = records.next()) {
        furthest = std::max(furthest, record->localOffset);
    }
    // With members at 0, 100 and 900, an end record must finish exactly at byte 900. A furthest
    // offset of 0, also the result without members, leaves no room for an older directory.
    return furthest > 0 && endRecordEndsAt(bytes(), furthest);
}

// For "HRY.TXT" among "Hry.txt" and "HRY.TXT" the second is returned, for "hry.txt" the first. The
// reference points into found, which must not be empty and must outlive it.
const FoundMember& preferred(const std::vector<FoundMember>& found, std::string_view name) {
    for (const auto& member : found) {
        if (member.record.name == name) {
            return member;
        }
    }
    return found.front();
}

}  // namespace archivers
