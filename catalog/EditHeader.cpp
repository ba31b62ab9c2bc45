/*
 * Lets the user change an entry's header: finds the live record, shows it on the header screen and
 * rewrites it under the same number. The record is looked up before the typing, so the rewrite has
 * to confirm that it is still live.
 */
#include "catalog/EditHeader.h"

#include <optional>

#include "catalog/CurrentRecord.h"
#include "catalog/HeaderScreen.h"
#include "catalog/RecordRewrite.h"
#include "ui/dos/DosError.h"
#include "ui/dosforms/ReportFailure.h"

namespace catalog {

bool EditHeader(ui::Application& app, const dos::FileSystem& fs, std::string_view group,
                std::string_view entryLine) {
    try {
        const std::optional<CurrentRecord> current = FindCurrentRecord(app, fs, group, entryLine);
        if (!current) {
            return false;
        }
        DrawHeaderBackground(app.console());
        // Refers into current, which must therefore outlive the rewrite below.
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
        // Covers the lookup as well as the rewrite, so a DosError from either ends in one box and
        // a false result.
        ui::ReportFailure(app, e, "ERROR");
        return false;
    }
}

}  // namespace catalog
