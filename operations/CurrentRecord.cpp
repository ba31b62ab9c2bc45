/*
 * Resolves the selected group and entry line to a live record, and has already told the user why
 * when it returns nothing, so callers just stop.
 */
#include "operations/CurrentRecord.h"

#include <string>

#include "catalog/CatalogueRecord.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"

namespace catalog {

std::optional<CurrentRecord> FindCurrentRecord(ui::Application& app, const dos::FileSystem& fs,
                                               std::string_view group, std::string_view entryLine) {
    if (group.empty()) {
        ui::MsgBox(app, "Group not highlighted", ui::MsgBoxButtons::ok, "MORAK");
        return std::nullopt;
    }
    const GroupFiles files = LookupGroup(group);
    // The entry is a snapshot: it can be removed before a caller writes, so EditHeader passes its
    // file name along with its number to RewriteLiveRecord.
    const std::optional<Entry> entry = FindEntry(fs, files, EntryFileName(entryLine));
    if (!entry) {
        ReportEntryNotFound(app);
        return std::nullopt;
    }
    return CurrentRecord{files, *entry};
}

// Shared with EditHeader, whose rewrite can find the record gone after typing.
void ReportEntryNotFound(ui::Application& app) {
    ui::ReportFailure(app, "File not found", "MORAK");
}

}  // namespace catalog
