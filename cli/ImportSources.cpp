/*
 * Turns the paths of a command line into one flat list of regular files. FindSources runs a single
 * Walk over the arguments in order; the walk appends each file's path to one shared text and a
 * small record that points into it, and reports what it cannot take through the callback.
 * TakeEachOnce then drops repeated finds, which has to wait until all arguments are walked. Only
 * directories are opened; what a path is comes from stat calls.
 */
#include "cli/ImportSources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

#include "dos/DosError.h"
#include "dos/Fd.h"

namespace cli {

namespace {

[[nodiscard]] std::string KindOf(mode_t mode) {
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    return "a device or socket";
}

[[nodiscard]] std::string Failure(int err) {
    return dos::errorText(dos::errorFromErrno(err));
}

// Keeps a reference to the callback, which must outlive the walk. argument_ is set for each
// argument and read by everything found below it.
class Walk {
public:
    Walk(bool recursive, const NotAFile& notAFile) : recursive_(recursive), notAFile_(notAFile) {}

    void argument(const std::filesystem::path& path, std::size_t argument) {
        argument_ = argument;
        struct stat st {};
        // Follows links, so a link whose target is gone fails here and is reported with the
        // reason.
        if (::stat(path.c_str(), &st) != 0) {
            notAFile_(path.native(), argument_, Failure(errno));
        } else if (S_ISREG(st.st_mode)) {
            take(path.native(), st, true);
        } else if (S_ISDIR(st.st_mode)) {
            // The directory named is the user's: a link to it is followed, none below it.
            directory(dos::Fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                      path.native());
        } else {
            notAFile_(path.native(), argument_, "not a regular file (" + KindOf(st.st_mode) + ")");
        }
    }

    FoundFiles found;

private:
    void take(const std::string& path, const struct stat& st, bool named) {
        FoundFile file;
        // Taken before the path is appended, so it is the offset of its first character: "/a/b"
        // fills 0 to 3, its NUL is at 4, and the next path starts at 5. Offsets have 32 bits,
        // which bounds the whole text.
        file.at = static_cast<std::uint32_t>(found.paths.size());
        file.argument = static_cast<std::uint32_t>(argument_);
        file.named = named;
        file.device = st.st_dev;
        file.inode = st.st_ino;
        found.paths += path;
        found.paths += '\0';
        found.files.push_back(file);
    }

    // Keeps fd for the whole call, as the entries are looked up relative to it; a recursive walk
    // therefore holds one descriptor for each level it is deep.
    void directory(dos::Fd fd, const std::string& path) {
        if (!fd.valid()) {
            // The caller has just tried to open it, so errno is still from that open; nothing that
            // may change errno can go between.
            notAFile_(path, argument_, Failure(errno));
            return;
        }
        const int dirFd = fd.get();
        std::vector<std::string> names;
        {
            // The stream gets a duplicate, leaving dirFd usable after the listing is closed. The
            // block ends before any subdirectory is entered, so listings do not pile up with
            // depth.
            const dos::DirStream listing(dos::Fd(::dup(dirFd)));
            if (listing.get() == nullptr) {
                notAFile_(path, argument_, Failure(errno));
                return;
            }
            while (const dirent* entry = ::readdir(listing.get())) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") {
                    names.emplace_back(name);
                }
            }
        }
        std::sort(names.begin(), names.end());
        const std::string prefix = path.ends_with('/') ? path : path + "/";
        for (const std::string& name : names) {
            const std::string child = prefix + name;
            struct stat st {};
            // Looks at a link itself, so that it falls to the last branch and is reported instead
            // of followed.
            if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                notAFile_(child, argument_, Failure(errno));
            } else if (S_ISREG(st.st_mode)) {
                take(child, st, false);
            } else if (S_ISDIR(st.st_mode)) {
                // Without recursive a subdirectory is passed over in silence.
                if (recursive_) {
                    // O_NOFOLLOW and O_DIRECTORY make the open fail, and be reported, if the name
                    // has become a link or a file since it was looked at.
                    directory(dos::Fd(::openat(dirFd, name.c_str(),
                                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
                              child);
                }
            } else {
                notAFile_(child, argument_, KindOf(st.st_mode));
            }
        }
    }

    bool recursive_;
    const NotAFile& notAFile_;
    std::size_t argument_ = 0;
};

// A file reached twice (named and found in a directory, or named twice) is the first of them.
void TakeEachOnce(FoundFiles& found) {
    std::vector<std::uint32_t> order(found.files.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The index comes last in the comparison, so among equal files the one found first leads.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const FoundFile& x = found.files[a];
        const FoundFile& y = found.files[b];
        return std::tie(x.device, x.inode, a) < std::tie(y.device, y.inode, b);
    });
    std::vector<bool> again(found.files.size(), false);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const FoundFile& x = found.files[order[i - 1]];
        const FoundFile& y = found.files[order[i]];
        // Inodes 7, 5, 7, 5 on one device sort as files 1, 3, 0, 2; files 3 and 2 are marked, and
        // 0 and 1 stay in their order.
        again[order[i]] = x.device == y.device && x.inode == y.inode;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < found.files.size(); ++i) {
        if (!again[i]) {
            // kept never passes i, so no record is overwritten before it is read. The dropped
            // paths stay in the text, which keeps the other offsets right.
            found.files[kept++] = found.files[i];
        }
    }
    found.files.resize(kept);
}

}  // namespace

std::string_view FoundFiles::path(const FoundFile& file) const {
    // Reads up to the NUL that take() put there; the view lasts only while paths is unchanged.
    return std::string_view(paths.data() + file.at);
}

std::string_view FoundFiles::name(const FoundFile& file) const {
    const std::string_view whole = path(file);
    // "/src/a.c" has its last slash at 4, so the name starts at 5. With no slash, npos + 1 is 0
    // and the whole path is the name.
    return whole.substr(whole.rfind('/') + 1);
}

FoundFiles FindSources(const std::vector<std::filesystem::path>& arguments, bool recursive,
                       const NotAFile& notAFile) {
    Walk walk(recursive, notAFile);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        walk.argument(arguments[i], i);
    }
    TakeEachOnce(walk.found);
    // What the walk grew by doubling is given back before the headers are made.
    walk.found.files.shrink_to_fit();
    walk.found.paths.shrink_to_fit();
    // A member of a local is not moved by itself on return; without std::move the whole list would
    // be copied.
    return std::move(walk.found);
}

}  // namespace cli
