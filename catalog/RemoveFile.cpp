#include "catalog/RemoveFile.h"

#include <optional>
#include <string>

#include "catalog/ArchiverCommands.h"
#include "catalog/ArchiverFailure.h"
#include "catalog/CurrentRecord.h"
#include "catalog/FileNames.h"
#include "catalog/RecordRewrite.h"
#include "shell/NoticeScreens.h"
#include "ui/dos/DosError.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"

namespace catalog {

namespace {

[[nodiscard]] bool Confirmed(ui::Application& app, const std::string& name) {
    return ui::MsgBox(app, "Remove file " + name + "?", ui::MsgBoxButtons::yesNo, "MORAK") ==
           ui::MsgBoxResult::yes;
}

// The deleted form goes in before PKZIP runs, so a record that cannot be written (a read-only
// record file) stops the remove with the archive untouched; a failed PKZIP gets the record back.
void Remove(ui::Application& app, const dos::FileSystem& fs, const CurrentRecord& entry,
            const std::string& name) {
    const std::string& member = entry.record.fileName;
    const std::optional<CatalogueRecord> before =
        RewriteLiveRecord(fs, entry.group, entry.number, member, MakeDeleted(entry.record));
    if (!before) {
        ReportEntryNotFound(app);
        return;
    }
    shell::ShowRemovingBox(app.console());
    if (RunRemove(fs, entry.group.baseName, member) != 0) {
        TakeBackAndReport(
            app, [&] { RewriteRecord(fs, entry.group, entry.number, *before); },
            "Cannot remove file " + name + " from MORAK.");
    }
}

}  // namespace

void RemoveFile(ui::Application& app, const dos::FileSystem& fs) {
    try {
        const std::optional<CurrentRecord> entry = FindCurrentRecord(app, fs);
        if (!entry) {
            return;
        }
        const std::string name = ShownName(entry->record.fileName);
        if (Confirmed(app, name)) {
            Remove(app, fs, *entry, name);
        }
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app, e, "ERROR");
    }
}

}  // namespace catalog
