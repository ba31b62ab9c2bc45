/*
 * Builds a compact index over one directory's names and looks names up in it by the hash of their
 * folded form. read appends each name to one shared string, then sorts the slots that point into
 * it; find relies on that order for its binary search. scan gives the answer without an index, by
 * walking the stream once.
 */
#include "dos/FoldedListing.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dos/HostName.h"

namespace dos {

namespace {

// Only a first sieve: names that share a key are told apart by comparing them.
[[nodiscard]] std::uint32_t keyOf(std::string_view foldedDosName) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(foldedDosName));
}

}  // namespace

FoldedListing FoldedListing::read(DIR* dir) {
    FoldedListing listing;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            listing.add(name);
        }
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared again here because the work on an entry may have changed it.
        errno = 0;
    }
    listing.complete_ = errno == 0;
    listing.index();
    return listing;
}

std::optional<std::string> FoldedListing::scan(DIR* dir, std::string_view foldedDosName) {
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // Keeps the smallest match, so the whole stream must be read even after one is found.
        if (hostEntryMatches(name, foldedDosName) && (!best || name < *best)) {
            best = std::string(name);
        }
    }
    return best;
}

void FoldedListing::add(std::string_view hostName) {
    const std::uint32_t key = keyOf(foldedName(dosNameOf(hostName)));
    // The offset is the length of names_ before the append, so the slot must be pushed first.
    slots_.push_back(Slot{key, static_cast<std::uint32_t>(hostName.size()), names_.size()});
    names_ += hostName;
}

void FoldedListing::index() {
    // Ties on the key are broken by host name, by bytes, which is what lets find stop at its first
    // match.
    std::sort(slots_.begin(), slots_.end(), [this](const Slot& a, const Slot& b) {
        return a.key != b.key ? a.key < b.key : nameOf(a) < nameOf(b);
    });
    names_.shrink_to_fit();
    slots_.shrink_to_fit();
}

std::string_view FoldedListing::nameOf(const Slot& slot) const {
    return std::string_view(names_).substr(slot.offset, slot.length);
}

std::optional<std::string_view> FoldedListing::find(std::string_view foldedDosName) const {
    const std::uint32_t key = keyOf(foldedDosName);
    auto it = std::lower_bound(slots_.begin(), slots_.end(), key,
                               [](const Slot& slot, std::uint32_t k) { return slot.key < k; });
    // Names of one key are sorted, so the first that really matches is the smallest; another
    // name that only shares the hash is passed over.
    for (; it != slots_.end() && it->key == key; ++it) {
        std::string_view name = nameOf(*it);
        if (hostEntryMatches(name, foldedDosName)) {
            return name;
        }
    }
    return std::nullopt;
}

std::size_t FoldedListing::bytes() const {
    return sizeof(*this) + names_.capacity() + slots_.capacity() * sizeof(Slot);
}

}  // namespace dos
