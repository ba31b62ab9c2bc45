#pragma once

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The entries of one host directory, indexed by their DOS names folded to lower case, so a
// name is looked up without regard to case in a few comparisons. Compact: a large directory
// costs little more than its names.
class FoldedListing {
public:
    // construction
    // Reads the rest of an open directory stream, "." and ".." left out. A reading the host
    // broke off answers what it saw but is not complete.
    [[nodiscard]] static FoldedListing read(DIR* dir);
    // What find would answer, straight from the stream, for a listing not worth indexing.
    [[nodiscard]] static std::optional<std::string> scan(DIR* dir, std::string_view foldedDosName);

    // queries
    // The host name that is the folded DOS name without regard to case; when several are,
    // the smallest, so the answer never depends on the order of the directory.
    [[nodiscard]] std::optional<std::string_view> find(std::string_view foldedDosName) const;
    [[nodiscard]] bool complete() const { return complete_; }
    [[nodiscard]] std::size_t size() const { return slots_.size(); }
    [[nodiscard]] std::size_t bytes() const;  // memory held

private:
    // One entry: a hash of its folded name, and where its host name lies in names_.
    struct Slot {
        std::uint32_t key = 0;
        std::uint32_t length = 0;
        std::size_t offset = 0;
    };

    void add(std::string_view hostName);
    void index();
    [[nodiscard]] std::string_view nameOf(const Slot& slot) const;

    std::string names_;
    std::vector<Slot> slots_;  // by key, then by host name
    bool complete_ = false;
};

}  // namespace dos
