/*
 * Finds a group by scanning the table and builds its file names afresh from the base name.
 */
#include "catalog/GroupTable.h"

namespace catalog {

GroupFiles FilesOf(const Group& group) {
    const std::string base(group.baseName);
    // The order follows the members of GroupFiles: all are strings, so a swap would still compile.
    return GroupFiles{base + ".DAT", base + ".IDX", base + ".ZIP", base};
}

GroupFiles LookupGroup(std::string_view displayName) {
    for (const Group& group : kGroups) {
        if (group.displayName == displayName) {
            return FilesOf(group);
        }
    }
    return GroupFiles{};
}

}  // namespace catalog
