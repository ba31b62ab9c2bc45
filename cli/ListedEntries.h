#pragma once

#include <string_view>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"
#include "catalog/RecordBlocks.h"
#include "dos/FileSystem.h"

namespace cli {

// The listed entries of a group in record order, each handed to visit as its 107 stored bytes,
// the record file read as it lies (never created). Throws DosError when it cannot be read.
template <typename Visit>
void ForEachListedEntry(const dos::FileSystem& fs, const catalog::Group& group,
                        const Visit& visit) {
    catalog::RecordBlocks records(fs.toHost(catalog::LookupGroup(group.displayName).recordFile));
    int first = 0;
    for (std::string_view block = records.next(first); !block.empty();
         block = records.next(first)) {
        for (std::size_t at = 0; at < block.size(); at += catalog::kRecordSize) {
            const std::string_view record = block.substr(at, catalog::kRecordSize);
            if (catalog::IsListed(record)) {
                visit(record);
            }
        }
    }
}

}  // namespace cli
