#include "archivers/ArchiveFile.h"

#include <fcntl.h>

#include <cerrno>

#include "archivers/ArchiveNames.h"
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

// A pass through the local headers of a large archive touches all of it; the pages behind
// the pass go back in steps of this size.
constexpr std::uint64_t releaseStep = 256 * 1024;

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
    CentralDirectory records = directory();
    std::uint64_t released = 0;
    for (std::uint64_t index = 0; const auto record = records.next(); ++index) {
        if (checkHeaders) {
            checkLocalHeader(bytes(), end_, *record);
            if (record->localOffset >= released + releaseStep) {
                mapping_.release(released, record->localOffset - released);
                released = record->localOffset;
            }
        }
        if (sameName(record->name, name)) {
            found.push_back({index, *record});
        }
    }
    if (checkHeaders) {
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
