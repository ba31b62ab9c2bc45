#include "dos/DirectoryCache.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include "dos/DosError.h"
#include "dos/Fd.h"
#include "dos/HostName.h"

namespace dos {

namespace {

// Timestamps advance in ticks: a few milliseconds on most file systems, two seconds on FAT.
// An entry made within the tick of a reading leaves them as the reading saw them; one made
// after a longer pause cannot.
constexpr time_t settleSeconds = 2;

[[nodiscard]] timespec hostNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

[[nodiscard]] bool settled(const timespec& t, const timespec& now) {
    const time_t limit = now.tv_sec - settleSeconds;
    return t.tv_sec < limit || (t.tv_sec == limit && t.tv_nsec <= now.tv_nsec);
}

// Opened as opendir opens it, failing as findEntry fails.
[[nodiscard]] Fd openDirectory(const std::string& hostDir) {
    int fd;
    do {
        fd = ::open(hostDir.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            throw DosError(ErrorCode::PathNotFound);
        }
        throwErrno(errno);
    }
    return Fd(fd);
}

// Whether the directory lies on a file system whose timestamps this kernel sets at every
// change, from the clock we read. Network and user-space file systems may report cached
// times or another machine's, so their listings are never kept.
[[nodiscard]] bool timesAreLocal(int fd) {
    constexpr std::array<unsigned long, 9> local{
        EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC,   BTRFS_SUPER_MAGIC, TMPFS_MAGIC,           RAMFS_MAGIC,
        F2FS_SUPER_MAGIC, MSDOS_SUPER_MAGIC, EXFAT_SUPER_MAGIC, OVERLAYFS_SUPER_MAGIC,
    };
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 &&
           std::find(local.begin(), local.end(), static_cast<unsigned long>(fs.f_type)) !=
               local.end();
}

[[nodiscard]] bool presentOnHost(const std::string& hostDir, std::string_view name) {
    std::string path = hostDir;
    path += '/';
    path += name;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

DirectoryCache::DirectoryCache() : DirectoryCache(DirectoryCacheLimits{}, hostNow) {}

DirectoryCache::DirectoryCache(DirectoryCacheLimits limits, Clock clock)
    : limits_(limits), clock_(std::move(clock)) {}

DirectoryCache::Stamp DirectoryCache::stampOf(const struct stat& st) {
    return Stamp{st.st_dev,         st.st_ino,          st.st_size,        st.st_nlink,
                 st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

bool DirectoryCache::keeps(const std::filesystem::path& hostDir) const {
    return std::any_of(kept_.begin(), kept_.end(),
                       [&](const Kept& k) { return k.hostDir == hostDir.native(); });
}

std::optional<std::string> DirectoryCache::find(const std::filesystem::path& hostDir,
                                                std::string_view dosName) {
    const std::string& dir = hostDir.native();
    const std::string folded = foldedName(dosName);
    if (const Kept* kept = validListing(dir)) {
        std::optional<std::string_view> name = kept->listing.find(folded);
        if (!name) {
            return std::nullopt;
        }
        if (presentOnHost(dir, *name)) {
            return std::string(*name);
        }
        // The host changed without changing the stamp (some network and user-space file
        // systems do): trust the directory itself.
        drop(dir);
    }
    return readAndFind(dir, folded);
}

const DirectoryCache::Kept* DirectoryCache::validListing(const std::string& hostDir) {
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const Kept& k) { return k.hostDir == hostDir; });
    if (it == kept_.end()) {
        return nullptr;
    }
    struct stat st {};
    if (::stat(hostDir.c_str(), &st) != 0 || !(stampOf(st) == it->stamp)) {
        kept_.erase(it);
        return nullptr;
    }
    it->lastUse = ++uses_;
    return &*it;
}

std::optional<std::string> DirectoryCache::readAndFind(const std::string& hostDir,
                                                       std::string_view foldedDosName) {
    // The clock is read before the stamp, so any change after the stamp bears a later time.
    const timespec now = clock_();
    Fd fd = openDirectory(hostDir);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throwErrno(errno);
    }
    const bool keepable =
        settled(st.st_mtim, now) && settled(st.st_ctim, now) && timesAreLocal(fd.get());
    // The stamp and the entries come from the one open directory, whatever the path names
    // meanwhile.
    DirStream stream(std::move(fd));
    if (stream.get() == nullptr) {
        throwErrno(errno);
    }
    if (!keepable) {
        return FoldedListing::scan(stream.get(), foldedDosName);
    }
    FoldedListing listing = FoldedListing::read(stream.get());
    std::optional<std::string> found;
    if (std::optional<std::string_view> name = listing.find(foldedDosName)) {
        found = std::string(*name);
    }
    if (listing.complete() && listing.size() >= limits_.minEntries &&
        listing.bytes() <= limits_.maxBytes) {
        keep(Kept{hostDir, stampOf(st), std::move(listing), ++uses_});
    }
    return found;
}

void DirectoryCache::keep(Kept kept) {
    drop(kept.hostDir);
    kept_.push_back(std::move(kept));
    auto bytes = [this] {
        return std::accumulate(kept_.begin(), kept_.end(), std::size_t{0},
                               [](std::size_t sum, const Kept& k) {
                                   return sum + k.listing.bytes() + k.hostDir.capacity();
                               });
    };
    while (!kept_.empty() &&
           (kept_.size() > limits_.maxDirectories || bytes() > limits_.maxBytes)) {
        kept_.erase(std::min_element(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) {
            return a.lastUse < b.lastUse;
        }));
    }
}

void DirectoryCache::drop(const std::string& hostDir) {
    std::erase_if(kept_, [&](const Kept& k) { return k.hostDir == hostDir; });
}

}  // namespace dos
