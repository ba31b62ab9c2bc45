#pragma once

#include <functional>
#include <vector>

#include "catalog/GroupTable.h"
#include "dos/FileSystem.h"
#include "search/GroupSearch.h"
#include "search/Needle.h"

namespace search {

// What a search tells the one who asked, on the thread that asked: keepGoing between groups
// and every 20 ms or so while it waits (false stops the search), groupDone with each group's
// hits in the order of the groups asked for.
struct SearchListener {
    std::function<bool()> keepGoing;
    std::function<void(const GroupHits& hits)> groupDone;
};

// Searches the groups, a few at a time on threads of the search's own, and hands each group's
// hits to the listener in the order given. Returns true when every group was searched, false
// when keepGoing stopped it: the groups handed over so far are the whole result then.
bool SearchCatalogue(const dos::FileSystem& fs, const Needle& needle, Scope scope,
                     const std::vector<const catalog::Group*>& groups,
                     const SearchListener& listener);

// Every group of the table, in its order.
[[nodiscard]] std::vector<const catalog::Group*> AllGroups();

}  // namespace search
