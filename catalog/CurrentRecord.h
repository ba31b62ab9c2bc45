#pragma once

#include <optional>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"
#include "ui/dos/FileSystem.h"
#include "ui/forms/Application.h"

namespace catalog {

// The live record of the current entry, as edit and remove find it.
struct CurrentRecord {
    GroupFiles group;
    int number = 0;
    CatalogueRecord record;  // every field at its stored width
};

// Reads the current group and entry and finds the entry's live record. Without a group
// selected: "Group not highlighted" (MORAK) and no file is opened; without a live record of the
// entry's file name (or without any entry selected): the error beep and "File not found"
// (MORAK). Nothing is returned then. A failure of the record file is thrown.
[[nodiscard]] std::optional<CurrentRecord> FindCurrentRecord(ui::Application& app,
                                                             const dos::FileSystem& fs);

// The error beep and "File not found" (MORAK): the entry has no live record (any more).
void ReportEntryNotFound(ui::Application& app);

}  // namespace catalog
