/*
 * Turns what is selected on screen into a stored record: the group gives the record file, the
 * entry line gives the file name, and the search gives the number to read. Callers get a complete
 * result or nothing, the user having been told why.
 */
#include "catalog/CurrentRecord.h"

#include <string>

#include "catalog/RecordFile.h"
#include "catalog/Selection.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"

namespace catalog {

std::optional<CurrentRecord> FindCurrentRecord(ui::Application& app, const dos::FileSystem& fs) {
    const std::string group = CurrentGroup(app);
    if (group.empty()) {
        ui::MsgBox(app, "Group not highlighted", ui::MsgBoxButtons::ok, "MORAK");
        return std::nullopt;
    }
    // Number 0 stands only until the search succeeds; it is never returned.
    CurrentRecord found{LookupGroup(group), 0, {}};
    const std::string name = EntryFileName(CurrentEntry(app));
    const RecordFile records(fs, found.group.recordFile);
    // Every file name holds the empty text: without an entry selected there is nothing to find.
    const std::optional<int> n = name.empty() ? std::nullopt : FindLiveRecord(records, name);
    if (!n) {
        ReportEntryNotFound(app);
        return std::nullopt;
    }
    found.number = *n;
    found.record = records.Read(*n);
    return found;
}

void ReportEntryNotFound(ui::Application& app) {
    ui::ReportFailure(app, "File not found", "MORAK");
}

}  // namespace catalog
