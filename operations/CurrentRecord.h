#pragma once

#include <optional>
#include <string_view>

#include "catalog/GroupTable.h"
#include "catalog/RecordRewrite.h"
#include "dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// The live record of the entry an operation works on, as edit and remove find it.
struct CurrentRecord {
    GroupFiles group;
    Entry entry;
};

// Finds the live record of an entry line (its last 12 characters) of the group with that
// display name. Without a group: "Group not highlighted" (MORAK) and no file is opened;
// without a live record of the entry's file name (or without any entry): the error beep and
// "File not found" (MORAK). Nothing is returned then. A failure of the record file is thrown.
[[nodiscard]] std::optional<CurrentRecord> FindCurrentRecord(ui::Application& app,
                                                             const dos::FileSystem& fs,
                                                             std::string_view group,
                                                             std::string_view entryLine);

// The error beep and "File not found" (MORAK): the entry has no live record (any more).
void ReportEntryNotFound(ui::Application& app);

}  // namespace catalog
