/*
 * Searches kGroups in order and builds the names from the base name: "GAMES" gives HRY.DAT,
 * HRY.IDX and HRY.
 */
#include "catalog/GroupTable.h"

namespace catalog {

GroupFiles LookupGroup(std::string_view displayName) {
    for (const Group& group : kGroups) {
        if (group.displayName == displayName) {
            const std::string base(group.baseName);
            return GroupFiles{base + ".DAT", base + ".IDX", base};
        }
    }
    return GroupFiles{};
}

}  // namespace catalog
