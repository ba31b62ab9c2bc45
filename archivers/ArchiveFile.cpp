#include "archivers/ArchiveFile.h"

#include <fcntl.h>

#include <cerrno>

#include "archivers/ArchiveNames.h"
#include "archivers/WindowReader.h"
#include "ui/dos/DosError.h"

namespace archivers {

namespace {

[[nodiscard]] const char* kindOf(mode_t mode) {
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
    return "not a regular file";
}

// The bytes of the member's local header, read through the window.
[[nodiscard]] Bytes localHeaderOf(WindowReader& headers, const MemberRecord& record) {
    const auto start = headers.read(record.localOffset, localHeaderStart);
    if (!start) {
        dos::throwErrno(errno);
    }
    const auto header = headers.read(record.localOffset, localHeaderSize(*start));
    if (!header) {
        dos::throwErrno(errno);
    }
    return *header;
}

}  // namespace

void requireRegularFile(const struct stat& st, const std::string& shown, Progress& progress) {
    if (!S_ISREG(st.st_mode)) {
        progress.now(shown + " is " + kindOf(st.st_mode) + ", not a file");
        throw dos::DosError(dos::ErrorCode::PathFileAccessError);
    }
}

std::optional<dos::Fd> openArchive(const std::filesystem::path& path) {
    // O_NONBLOCK: a FIFO must be refused, not waited on for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        return std::nullopt;
    }
    if (fd < 0) {
        dos::throwErrno(errno);
    }
    return dos::Fd(fd);
}

ArchiveFile::ArchiveFile(int fd, const std::string& shown, Progress& progress) : fd_(fd) {
    if (::fstat(fd, &status_) != 0) {
        dos::throwErrno(errno);
    }
    requireRegularFile(status_, shown, progress);
    mapping_ = MappedFile(fd, static_cast<std::size_t>(status_.st_size));
    progress.now("reading " + shown);
    end_ = findDirectoryEnd(bytes());
}

std::vector<FoundMember> ArchiveFile::find(std::string_view name) const {
    return scan(name, false);
}

std::vector<FoundMember> ArchiveFile::findChecked(std::string_view name) const {
    return scan(name, true);
}

std::vector<FoundMember> ArchiveFile::scan(std::string_view name, bool checkHeaders) const {
    std::vector<FoundMember> found;
    WindowReader headers(fd_, bytes().size());
    CentralDirectory records = directory();
    for (std::uint64_t index = 0; const auto record = records.next(); ++index) {
        if (checkHeaders) {
            checkLocalHeader(localHeaderOf(headers, *record), end_, *record);
        }
        if (sameName(record->name, name)) {
            found.push_back({index, *record});
        }
    }
    if (checkHeaders) {
        // An update reads on through libzip, which has no use for our pages of the directory.
        mapping_.release(0, bytes().size());
    }
    return found;
}

const FoundMember& preferred(const std::vector<FoundMember>& found, std::string_view name) {
    for (const auto& member : found) {
        if (member.record.name == name) {
            return member;
        }
    }
    return found.front();
}

}  // namespace archivers
