#include "operations/EditHeader.h"

#include <optional>

#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/RecordRewrite.h"
#include "dos/DosError.h"
#include "operations/CurrentRecord.h"
#include "operations/HeaderScreen.h"
#include "operations/Questions.h"
#include "store/Recovery.h"
#include "ui/dosforms/ReportFailure.h"

namespace catalog {

namespace {

// What a dead run left is finished first, as add and remove do: recovery knows the record its
// note names by its bytes, so a header rewritten before it would leave the run half done for
// good. When it cannot be finished now, nothing is typed for nothing; when it was, the entry is
// looked for again, as the run may have taken it back.
[[nodiscard]] std::optional<CurrentRecord> AfterCutShort(ui::Application& app,
                                                         const dos::FileSystem& fs,
                                                         std::string_view group,
                                                         std::string_view entryLine,
                                                         const CurrentRecord& current) {
    const store::CutShort cutShort =
        store::FinishCutShort(fs, current.group, GroupLock(fs, current.group));
    if (cutShort.failure) {
        ReportCutShortLeft(
            app, "Cannot edit the header of file " + ShownName(current.entry.record.fileName) + ".",
            *cutShort.failure);
        return std::nullopt;
    }
    return cutShort.done.empty() ? current : FindCurrentRecord(app, fs, group, entryLine);
}

}  // namespace

bool EditHeader(ui::Application& app, const dos::FileSystem& fs, std::string_view group,
                std::string_view entryLine) {
    try {
        std::optional<CurrentRecord> current = FindCurrentRecord(app, fs, group, entryLine);
        if (current) {
            current = AfterCutShort(app, fs, group, entryLine, *current);
        }
        if (!current) {
            return false;
        }
        DrawHeaderBackground(app.console());
        const CatalogueRecord& record = current->entry.record;
        const CatalogueRecord edited = HeaderScreen(app.console(), record);
        // Another MORAK may have removed the entry while the user typed: its deleted form
        // stays.
        if (!RewriteLiveRecord(fs, current->group, current->entry.number, record.fileName,
                               edited)) {
            ReportEntryNotFound(app);
            return false;
        }
        return true;
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app, e, "ERROR");
        return false;
    }
}

}  // namespace catalog
