#include "catalog/ViewCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

#include "catalog/FileNames.h"
#include "dos/DosError.h"
#include "dos/FileLock.h"

namespace catalog {

namespace {

constexpr std::string_view kAside = "aside ";
constexpr std::string_view kFile = "file ";
constexpr std::string_view kCopy = "copy ";
// A note holds a name and a few numbers; anything longer is not one.
constexpr std::size_t kLongestNote = 4096;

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

// What proves the set-aside file the one this view set aside: it lives on under the other
// name, so its inode is its own, and a file made in its place later would differ in size or
// time as well.
[[nodiscard]] std::string FileProof(const struct stat& st) {
    return Identity(st) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

[[nodiscard]] std::uint32_t Crc32Of(int fd) {
    std::vector<char> buffer(256 * 1024);
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::int64_t at = 0;
    while (const std::size_t n = dos::readUpTo(fd, at, buffer.data(), buffer.size())) {
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
        at += static_cast<std::int64_t>(n);
    }
    return static_cast<std::uint32_t>(crc);
}

// What proves a file the view's copy: the same file, of the same size and content. The
// identity alone is no proof once the copy is gone: a file made later may get its inode.
[[nodiscard]] std::string CopyProof(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        dos::throwErrno(errno);
    }
    return Identity(st) + " " + std::to_string(st.st_size) + " " + std::to_string(Crc32Of(fd));
}

// What a note says: the set-aside file's own name and identity, and the copy's proof once
// there was a copy.
struct Note {
    std::string name;
    std::string file;
    std::string copy;
};

[[nodiscard]] bool TakeLine(std::istringstream& lines, std::string_view key, std::string& value) {
    std::string line;
    if (!std::getline(lines, line) || !line.starts_with(key)) {
        return false;
    }
    value = line.substr(key.size());
    return true;
}

// Only the lines a view writes, in its order: anything else is not a note of a view.
[[nodiscard]] std::optional<Note> Parsed(const std::string& text) {
    Note note;
    std::istringstream lines(text);
    if (!TakeLine(lines, kAside, note.name) || !TakeLine(lines, kFile, note.file)) {
        return std::nullopt;
    }
    if (lines.peek() != std::char_traits<char>::eof() && !TakeLine(lines, kCopy, note.copy)) {
        return std::nullopt;
    }
    if (lines.peek() != std::char_traits<char>::eof()) {
        return std::nullopt;
    }
    return note;
}

// A name of a file in the catalogue directory itself, as a view sets one aside: no drive, no
// directory, no "..", no control character, and none of the catalogue's own files.
[[nodiscard]] bool IsBareName(const dos::FileSystem& fs, std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255 ||
        name.find_first_of("/\\:") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return !IsCatalogueFile(fs, name);
}

// Whether the host file at that name is what the proof describes; a missing file is none.
[[nodiscard]] bool IsProven(const std::filesystem::path& file, const std::string& proof,
                            bool contentToo) {
    struct stat st {};
    if (proof.empty() || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    if (!contentToo) {
        return FileProof(st) == proof;
    }
    // The content is read only for the file of that identity and size.
    if (!proof.starts_with(Identity(st) + " " + std::to_string(st.st_size) + " ")) {
        return false;
    }
    try {
        const dos::Fd fd = dos::openRegular(file.c_str(), O_RDONLY);
        return CopyProof(fd.get()) == proof;
    } catch (const dos::DosError&) {
        return false;
    }
}

// The note, opened without following a link and never waiting; nothing when none is there.
// Anything at its name that is no regular file throws.
[[nodiscard]] std::optional<dos::Fd> OpenNote(const dos::FileSystem& fs) {
    try {
        return dos::openRegular(fs.toHost(kSetAsideNote).c_str(), O_RDONLY);
    } catch (const dos::DosError& e) {
        if (e.code() == dos::ErrorCode::FileNotFound) {
            return std::nullopt;
        }
        throw;
    }
}

// A note found, read and judged under the directory lock; note is the open note while its
// lock is held (for stale and stranded).
struct Found {
    ViewNote judged;
    Note noted;
    std::optional<dos::Fd> note;
};

[[nodiscard]] Found FindNote(const dos::FileSystem& fs) {
    Found found;
    ViewNote& judged = found.judged;
    const dos::EntryKind kind = fs.entryKind(kSetAsideNote);
    if (kind == dos::EntryKind::none) {
        return found;
    }
    judged.state = ViewNoteState::refused;
    if (const std::optional<std::string> what = NoFileThere(kind)) {
        judged.why = *what;
        return found;
    }
    found.note = OpenNote(fs);
    if (!found.note) {
        judged.state = ViewNoteState::none;
        return found;
    }
    if (::flock(found.note->get(), LOCK_EX | LOCK_NB) != 0) {
        judged.state = ViewNoteState::inUse;
        return found;
    }
    const std::optional<std::string> text = dos::readBounded(found.note->get(), kLongestNote);
    const std::optional<Note> noted = text ? Parsed(*text) : std::nullopt;
    if (!noted) {
        judged.why = text ? "not a note that a view writes" : "longer than any note of a view";
    } else if (!IsBareName(fs, noted->name)) {
        judged.why = "names no bare file name of the catalogue directory";
    } else {
        found.noted = *noted;
        judged.name = noted->name;
        const std::filesystem::path aside = fs.toHost(kSetAsideName);
        judged.state =
            IsProven(aside, noted->file, false) ? ViewNoteState::stranded : ViewNoteState::stale;
    }
    return found;
}

// Beside a file that took its name: the own name with ".1", ".2" ... added, the first free.
[[nodiscard]] std::string PutBesideAsFree(const dos::FileSystem& fs,
                                          const std::filesystem::path& from,
                                          const std::filesystem::path& own) {
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = own.filename().string() + "." + std::to_string(n);
        if (IsCatalogueFile(fs, candidate)) {
            continue;
        }
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, (own.parent_path() / candidate).c_str(),
                        RENAME_NOREPLACE) == 0) {
            return candidate;
        }
        if (errno != EEXIST) {
            dos::throwErrno(errno);
        }
    }
    throw dos::DosError(dos::ErrorCode::FileAlreadyExists);
}

}  // namespace

ViewCopy::ViewCopy(const dos::FileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}

void ViewCopy::SetAside() {
    if (!fs_.fileExists(name_)) {
        return;
    }
    const std::filesystem::path own = fs_.toHost(name_);
    struct stat st {};
    if (::lstat(own.c_str(), &st) != 0) {
        dos::throwErrno(errno);
    }
    {
        // Made and locked as one step: a start that looks for dead views sees it locked.
        const dos::DirectoryLock lock(fs_, ".");
        const std::filesystem::path note = fs_.toHost(kSetAsideNote);
        const int fd = ::open(
            note.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            dos::throwErrno(errno);  // "File already exists": another view has one aside
        }
        note_ = dos::Fd(fd);
        (void)::flock(fd, LOCK_EX);
    }
    try {
        WriteNote(std::string(kAside) + own.filename().string() + "\n" + std::string(kFile) +
                  FileProof(st) + "\n");
        fs_.rename(name_, kSetAsideName);
    } catch (const dos::DosError&) {
        DropNote();
        throw;
    }
    setAside_ = own;
}

void ViewCopy::CopyMade() {
    try {
        copy_ = dos::openRegular(fs_.toHost(name_).c_str(), O_RDONLY);
    } catch (const dos::DosError&) {
        return;  // no regular file of the name: nothing that this run may delete
    }
    if (setAside_) {
        WriteNote(std::string(kCopy) + CopyProof(copy_.get()) + "\n");
    }
}

void ViewCopy::DeleteCopy() {
    if (!copy_.valid()) {
        return;
    }
    struct stat held {};
    struct stat named {};
    const std::filesystem::path copy = fs_.toHost(name_);
    if (::fstat(copy_.get(), &held) == 0 && ::lstat(copy.c_str(), &named) == 0 &&
        Identity(held) == Identity(named) && ::unlink(copy.c_str()) != 0) {
        dos::throwErrno(errno);
    }
    (void)copy_.close();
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

std::string PutBackDone::text() const {
    if (noteOnly) {
        return "left by a view of " + name + " that did not end, with nothing set aside: removed";
    }
    if (keptAs.empty()) {
        return name + " put back from " + std::string(kSetAsideName);
    }
    return name + " was set aside by a view that did not end, and " + name +
           " is another file now: both are kept, the set-aside one as " + keptAs;
}

std::string PutBackDone::notice() const {
    return name + " was set aside by a view that did not end.\n" + name +
           " is another file now: both are kept,\nthe one set aside as " + keptAs + ".";
}

ViewNote JudgeViewNote(const dos::FileSystem& fs) {
    const dos::DirectoryLock lock(fs, ".");
    return FindNote(fs).judged;
}

std::optional<PutBackDone> PutBackStrandedSetAside(const dos::FileSystem& fs) {
    const dos::DirectoryLock lock(fs, ".");
    const Found found = FindNote(fs);
    const ViewNoteState state = found.judged.state;
    if (state != ViewNoteState::stale && state != ViewNoteState::stranded) {
        return std::nullopt;  // none, one in use, or one that MORAK never acts on
    }
    const std::filesystem::path notePath = fs.toHost(kSetAsideNote);
    std::optional<PutBackDone> done = PutBackDone{found.noted.name, {}, true};
    if (state == ViewNoteState::stranded) {
        const std::string& name = found.noted.name;
        // The copy has the entry's name, in whatever case the archive gave it.
        const std::filesystem::path copy = fs.toHost(name);
        if (IsProven(copy, found.noted.copy, true) && ::unlink(copy.c_str()) != 0) {
            dos::throwErrno(errno);
        }
        const std::filesystem::path aside = fs.toHost(kSetAsideName);
        const std::filesystem::path own = notePath.parent_path() / name;
        struct stat st {};
        if (::lstat(own.c_str(), &st) == 0) {
            done = PutBackDone{name, PutBesideAsFree(fs, aside, own), false};
        } else {
            RenameBack(aside, own);
            done = PutBackDone{name, {}, false};
        }
    }
    ::unlink(notePath.c_str());
    return done;
}

}  // namespace catalog
