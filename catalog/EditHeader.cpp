#include "catalog/EditHeader.h"

#include <optional>

#include "catalog/CurrentRecord.h"
#include "catalog/HeaderScreen.h"
#include "catalog/RecordRewrite.h"
#include "ui/dos/DosError.h"
#include "ui/dosforms/ReportFailure.h"

namespace catalog {

void EditHeader(ui::Application& app, const dos::FileSystem& fs) {
    try {
        const std::optional<CurrentRecord> entry = FindCurrentRecord(app, fs);
        if (!entry) {
            return;
        }
        DrawHeaderBackground(app.console());
        const CatalogueRecord edited = HeaderScreen(app.console(), entry->record);
        // Another MORAK may have removed the entry while the user typed: its deleted form
        // stays.
        if (!RewriteLiveRecord(fs, entry->group, entry->number, entry->record.fileName, edited)) {
            ReportEntryNotFound(app);
        }
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app, e, "ERROR");
    }
}

}  // namespace catalog
