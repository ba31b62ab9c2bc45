/*
 * Holds the files of one append behind one interface, whether the run opened a single file or was
 * given a list. For a list, the constructor looks at every file once and fills path, size and
 * identity arrays that share one index, then refuses two equal names. forEach later opens the
 * files in the same order and measures each against its recorded size. For a single file the
 * arrays stay empty and the answers come from input_, a plain pointer, so that InputFile must
 * outlive this object.
 */
#include "archivers/AddedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "archivers/ArchiveArgument.h"
#include "archivers/ArchiveNames.h"
#include "archivers/Reason.h"
#include "dos/DosError.h"
#include "dos/Fd.h"

namespace archivers {

namespace {

// The lines of a list, read a piece at a time: the list of a large import is megabytes.
template <typename Line>
void forEachLine(int fd, const Line& line) {
    // Carries an unfinished line over to the next read: from the pieces "A\nBC" and "D\n" the
    // callback gets A, then BCD. The views point into this buffer, so the callback must not keep
    // them.
    std::string pending;
    char piece[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            dos::throwErrno(errno);
        }
        pending.append(piece, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n', start)) {
            line(std::string_view(pending).substr(start, end - start));
            start = end + 1;
        }
        pending.erase(0, start);
        if (n == 0) {
            // What follows the last newline is a line too; it is empty when the list ends in one,
            // and the constructor skips it.
            line(std::string_view(pending));
            return;
        }
    }
}

}  // namespace

AddedFiles::AddedFiles(const InputFile& input, std::string_view name)
    : input_(&input), name_(name) {}

AddedFiles::AddedFiles(const dos::FileSystem& fs, std::string_view list, Progress& progress)
    : listed_(true) {
    const std::string shownList = escaped(list);
    progress.now("opening the list " + named(shownList));
    const dos::Fd fd = dos::openRegular(hostPathOf(fs, list, progress).c_str(), O_RDONLY);
    forEachLine(fd.get(), [&](std::string_view line) {
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            return;
        }
        const std::string shown = escaped(line);
        progress.now("opening " + named(shown));
        const std::filesystem::path host = hostPathOf(fs, line, progress);
        struct stat st {};
        if (::stat(host.c_str(), &st) != 0) {
            dos::throwErrno(errno);
        }
        const std::string name = host.filename().string();
        progress.now("storing the name " + named(escaped(name)));
        if (!isSafeFileName(name)) {
            throw dos::DosError(dos::ErrorCode::BadFileName);
        }
        // Noted before the path goes in: for /a/X and /b/Y the starts are 0 and 5, the NUL
        // counted.
        at_.push_back(static_cast<std::uint32_t>(paths_.size()));
        paths_ += host.native();
        paths_ += '\0';
        sizes_.push_back(static_cast<std::uint64_t>(st.st_size));
        identities_.emplace_back(st.st_dev, st.st_ino);
    });
    // Sorting brings equal keys side by side, so one pass finds a repeated name.
    std::vector<std::string> names;
    names.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        names.push_back(dos::nameKey(name(i)));
    }
    std::sort(names.begin(), names.end());
    if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end()) {
        progress.now(named(escaped(*twice)) + " twice in the list " + named(shownList));
        throw dos::DosError(dos::ErrorCode::FileAlreadyExists);
    }
}

std::string_view AddedFiles::path(std::size_t i) const {
    return std::string_view(paths_.data() + at_[i]);
}

std::string_view AddedFiles::name(std::size_t i) const {
    if (!listed_) {
        return name_;
    }
    const std::string_view whole = path(i);
    // Without a slash, rfind gives npos and adding one wraps to 0, so the whole path is the name.
    return whole.substr(whole.rfind('/') + 1);
}

std::uint64_t AddedFiles::sizeOf(std::size_t i) const {
    return listed_ ? sizes_[i] : static_cast<std::uint64_t>(input_->status().st_size);
}

bool AddedFiles::holds(const struct stat& st) const {
    if (!listed_) {
        // An inode number is unique only within its device, so both must match; a hard link under
        // another name matches too.
        return input_->status().st_dev == st.st_dev && input_->status().st_ino == st.st_ino;
    }
    return std::find(identities_.begin(), identities_.end(), std::pair(st.st_dev, st.st_ino)) !=
           identities_.end();
}

void AddedFiles::forEach(
    Progress& progress,
    const std::function<void(const InputFile& input, std::string_view name)>& write) const {
    if (!listed_) {
        write(*input_, name_);
        return;
    }
    for (std::size_t i = 0; i < size(); ++i) {
        const std::string shown = escaped(path(i));
        progress.now("opening " + named(shown));
        const InputFile input(std::filesystem::path(path(i)), shown, progress);
        // Only growth fails, since the append places its saved copy by the recorded sizes and a
        // shorter file fits: recorded at 100 bytes, 80 passes and 101 throws.
        if (static_cast<std::uint64_t>(input.status().st_size) > sizes_[i]) {
            progress.now(named(shown) + " grew while it was added");
            throw dos::DosError(dos::ErrorCode::PathFileAccessError);
        }
        write(input, name(i));
    }
}

}  // namespace archivers
