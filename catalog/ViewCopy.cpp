#include "catalog/ViewCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <utility>

#include "ui/dos/DosError.h"
#include "ui/dos/FileLock.h"

namespace catalog {

namespace {

constexpr std::string_view kAside = "aside ";
constexpr std::string_view kCopy = "copy ";

// Written and on the disk before the step it notes is taken.
void WriteAll(int fd, std::string_view bytes) {
    dos::writeAll(fd, bytes);
    if (::fsync(fd) != 0 && errno != EINVAL) {
        dos::throwErrno(errno);
    }
}

// The file back under exactly its own name: a path given to the DOS machine would be matched
// without regard to case, and could meet the view's copy.
void RenameBack(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        dos::throwErrno(errno);
    }
}

[[nodiscard]] std::string Identity(const struct stat& st) {
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
}

// What a note says: the set-aside file's own name, and the copy's identity once there was one.
struct Note {
    std::string name;
    std::string copy;
};

[[nodiscard]] Note Parsed(const std::string& text) {
    Note note;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(kAside)) {
            note.name = line.substr(kAside.size());
        } else if (line.starts_with(kCopy)) {
            note.copy = line.substr(kCopy.size());
        }
    }
    return note;
}

// Whether the host file is the copy the note names; a missing file is none.
[[nodiscard]] bool IsTheCopy(const std::filesystem::path& file, const std::string& copy) {
    struct stat st {};
    return !copy.empty() && ::lstat(file.c_str(), &st) == 0 && Identity(st) == copy;
}

}  // namespace

ViewCopy::ViewCopy(const dos::FileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}

void ViewCopy::SetAside() {
    if (!fs_.fileExists(name_)) {
        return;
    }
    const std::filesystem::path own = fs_.toHost(name_);
    {
        // Made and locked as one step: a start that looks for dead views sees it locked.
        const dos::DirectoryLock lock(fs_, ".");
        const std::filesystem::path note = fs_.toHost(kSetAsideNote);
        const int fd =
            ::open(note.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            dos::throwErrno(errno);  // "File already exists": another view has one aside
        }
        note_ = dos::Fd(fd);
        (void)::flock(fd, LOCK_EX);
    }
    try {
        WriteNote(std::string(kAside) + own.filename().string() + "\n");
        fs_.rename(name_, kSetAsideName);
    } catch (const dos::DosError&) {
        DropNote();
        throw;
    }
    setAside_ = own;
}

void ViewCopy::CopyMade() {
    copyMade_ = true;
    struct stat st {};
    if (setAside_ && ::lstat(fs_.toHost(name_).c_str(), &st) == 0) {
        WriteNote(std::string(kCopy) + Identity(st) + "\n");
    }
}

void ViewCopy::DeleteCopy() {
    if (std::exchange(copyMade_, false) && fs_.fileExists(name_)) {
        fs_.remove(name_);
    }
}

void ViewCopy::PutBack() {
    if (setAside_) {
        RenameBack(fs_.toHost(kSetAsideName), *setAside_);
        setAside_.reset();
        DropNote();
    }
}

std::optional<std::string> ViewCopy::Undo() {
    std::optional<std::string> failure;
    for (void (ViewCopy::*step)() : {&ViewCopy::DeleteCopy, &ViewCopy::PutBack}) {
        try {
            (this->*step)();
        } catch (const dos::DosError& e) {
            if (!failure) {
                failure = e.what();
            }
        }
    }
    return failure;
}

void ViewCopy::WriteNote(std::string_view text) {
    if (::lseek(note_.get(), 0, SEEK_END) < 0) {
        dos::throwErrno(errno);
    }
    WriteAll(note_.get(), text);
}

void ViewCopy::DropNote() {
    if (note_.valid()) {
        ::unlink(fs_.toHost(kSetAsideNote).c_str());
        (void)note_.close();
    }
}

std::optional<std::string> PutBackStrandedSetAside(const dos::FileSystem& fs) {
    const dos::DirectoryLock lock(fs, ".");
    const std::filesystem::path notePath = fs.toHost(kSetAsideNote);
    const dos::Fd note(::open(notePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!note.valid() || ::flock(note.get(), LOCK_EX | LOCK_NB) != 0) {
        return std::nullopt;  // no note, or its view is still running
    }
    const Note noted = Parsed(dos::readToEnd(note.get()));
    if (noted.name.empty() || noted.name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    const std::filesystem::path own = notePath.parent_path() / noted.name;
    std::string done;
    if (fs.fileExists(kSetAsideName)) {
        // The copy has the entry's name, in whatever case the archive gave it.
        const std::filesystem::path copy = fs.toHost(noted.name);
        if (IsTheCopy(copy, noted.copy) && ::unlink(copy.c_str()) != 0) {
            dos::throwErrno(errno);
        }
        struct stat st {};
        if (::lstat(own.c_str(), &st) == 0) {
            return "the file set aside as " + std::string(kSetAsideName) + " stays: " + noted.name +
                   " is taken";
        }
        RenameBack(fs.toHost(kSetAsideName), own);
        done = noted.name + " put back from " + std::string(kSetAsideName);
    }
    ::unlink(notePath.c_str());
    return done.empty() ? std::nullopt : std::optional(done);
}

}  // namespace catalog
