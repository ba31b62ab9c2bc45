#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FoldedListing.h"

namespace dos {

// How much a DirectoryCache keeps.
struct DirectoryCacheLimits {
    std::size_t minEntries = 64;     // a smaller directory is cheap to read again
    std::size_t maxDirectories = 8;  // the least recently used goes first
    std::size_t maxBytes = 4 << 20;  // all kept listings together
};

// Listings of host directories kept between lookups, so that a name spelt in another case
// than the host's costs a stat of its directory instead of a reading of it.
//
// A listing is trusted only while the directory's device, inode, size, link count and its
// modification and change times, to the nanosecond, are what they were when it was read. It
// is kept only when both times lay two seconds or more in the past at the reading (an entry
// made within the same timestamp tick would leave them as they were), and only on a local
// file system, whose times this kernel sets. A name found in a kept listing is still
// confirmed on the host; when it is gone the directory is read afresh.
// Not for use from several threads at once.
class DirectoryCache {
public:
    // The host's wall clock, the one file timestamps come from.
    using Clock = std::function<timespec()>;

    // construction
    DirectoryCache();
    DirectoryCache(DirectoryCacheLimits limits, Clock clock);

    // queries
    // Whether a listing of hostDir is kept, valid or not.
    [[nodiscard]] bool keeps(const std::filesystem::path& hostDir) const;

    // operations
    // As findEntry: the host name of the entry of hostDir that is dosName without regard to
    // case, the smallest when several are. Throws "Path not found" for a directory that is
    // missing or is no directory, and the mapped errno for anything else the host reports.
    [[nodiscard]] std::optional<std::string> find(const std::filesystem::path& hostDir,
                                                  std::string_view dosName);

private:
    // What a directory looks like from outside; any entry made or removed changes it.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        nlink_t links = 0;
        time_t modifiedSeconds = 0;
        long modifiedNanoseconds = 0;
        time_t changedSeconds = 0;
        long changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    [[nodiscard]] static Stamp stampOf(const struct stat& st);
    struct Kept {
        std::string hostDir;
        Stamp stamp;
        FoldedListing listing;
        std::uint64_t lastUse = 0;
    };

    // The kept listing of hostDir while its stamp holds; a stale one is dropped.
    [[nodiscard]] const Kept* validListing(const std::string& hostDir);
    [[nodiscard]] std::optional<std::string> readAndFind(const std::string& hostDir,
                                                         std::string_view foldedDosName);
    void keep(Kept kept);
    void drop(const std::string& hostDir);

    DirectoryCacheLimits limits_;
    Clock clock_;
    std::vector<Kept> kept_;
    std::uint64_t uses_ = 0;
};

}  // namespace dos
