#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"
#include "search/LineSearch.h"
#include "search/Needle.h"

namespace search {

// What is searched: the six header fields of every listed entry, and with contents also the
// text of every filed file (read out of the archive in memory, line by line).
enum class Scope { headers, contents };

// One entry that holds what was searched for.
struct Hit {
    int record = 0;      // its number in the group's record file
    int entry = 0;       // its line in the files window: how many listed entries come before it
    std::string stored;  // the record's 107 bytes as they lie
    std::optional<LineHit> line;  // for a hit in the file's text: the first line that holds it

    // The record's field as stored, at its full width.
    [[nodiscard]] std::string_view field(catalog::Field f) const {
        const catalog::FieldLayout& layout = catalog::fieldLayout(f);
        return std::string_view(stored).substr(layout.offset, layout.width);
    }
    [[nodiscard]] catalog::CatalogueRecord header() const {
        return catalog::CatalogueRecord::fromBytes(stored);
    }

    friend bool operator==(const Hit&, const Hit&) = default;
};

// A file of the group, or a member of its archive, that could not be read, and why (the
// standard text of the failure, after the fault where the archive's structure names one).
struct Trouble {
    std::string name;  // "HRY.ZIP", or a member's name as a terminal may show it
    std::string why;

    friend bool operator==(const Trouble&, const Trouble&) = default;
};

// A group's files on the host, found before the search starts: the search runs on threads of
// its own, and only the thread that owns the DOS machine's file system may use it.
struct GroupPlace {
    const catalog::Group* group = nullptr;
    catalog::GroupFiles files;
    std::filesystem::path recordFile;  // empty when the name could not be resolved
    std::filesystem::path archive;
    std::vector<Trouble> troubles;
    std::vector<std::string> notes;  // what was odd in the archive, though it reads
};

// Where the groups' files lie: the catalogue (the current directory) read once, each name
// matched without regard to case as the DOS machine matches it; a file that is not there keeps
// the spelling of the group table.
[[nodiscard]] std::vector<GroupPlace> PlacesOf(const dos::FileSystem& fs,
                                               const std::vector<const catalog::Group*>& groups);

struct GroupHits {
    const catalog::Group* group = nullptr;
    std::vector<Hit> hits;  // in record order, an entry once
    std::vector<Trouble> troubles;
    std::vector<std::string> notes;  // what was odd in the archive, though it reads
};

// Searches one group. The entries are those the files window lists (a deleted record is never
// found), and a member of the archive counts only through the listed entry of its name
// (without regard to case): a member without one is never read. An entry whose header holds
// the needle is not read for its text. A missing record file or archive has nothing in it;
// whatever cannot be read is a trouble and the search goes on. When stop becomes true the
// search ends soon, with what it found so far.
[[nodiscard]] GroupHits SearchGroup(const GroupPlace& place, const Needle& needle, Scope scope,
                                    const std::atomic<bool>& stop);

}  // namespace search
