/*
 * Finds a file in a directory by comparing folded names, one search serving both the yes-or-no
 * question and the spelling.
 */
#include "catalog/Extraction.h"

#include <string>

#include "dos/HostName.h"

namespace catalog {

bool DestinationHolds(const dos::FileSystem& fs, std::string_view dir, std::string_view name) {
    return DestinationFile(fs, dir, name).has_value();
}

std::optional<std::string> DestinationFile(const dos::FileSystem& fs, std::string_view dir,
                                           std::string_view name) {
    const std::string folded = dos::foldedName(name);
    for (const dos::DirEntry& entry : fs.list(dir)) {
        // Of several files differing only in case, the first one listed wins.
        if (!entry.is(dos::Attribute::directory) && dos::foldedName(entry.name) == folded) {
            return entry.name;
        }
    }
    return std::nullopt;
}

}  // namespace catalog
