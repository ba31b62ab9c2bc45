/*
 * Removes one entry in three steps: find its current record, ask the user, then let
 * RemoveFromGroup change the record and the archive. RemoveFile does the first two and turns a
 * DosError from any step into an error box. Remove does the third and translates the outcome into
 * a message, with true only for store::Removed::yes.
 */
#include "operations/RemoveFile.h"

#include <optional>
#include <string>

#include "catalog/FileNames.h"
#include "dos/DosError.h"
#include "operations/CurrentRecord.h"
#include "operations/Questions.h"
#include "operations/WorkingBox.h"
#include "store/Removal.h"
#include "ui/dosforms/ReportFailure.h"

namespace catalog {

namespace {

// The deleted form goes in before PKZIP runs, so a record that cannot be written (a read-only
// record file) stops the remove with the archive untouched; a failed PKZIP gets the record back.
[[nodiscard]] bool Remove(ui::Application& app, const dos::FileSystem& fs, const Helpers& helpers,
                          const CurrentRecord& current, const std::string& name) {
    const store::ArchiverWatch watch{[&] { ShowRemovingBox(app.console()); }, {}};
    const store::RemovalOutcome outcome = store::RemoveFromGroup(
        fs, helpers, current.group, current.entry.number, current.entry.record.fileName, watch);
    switch (outcome.result) {
        case store::Removed::yes:
            return true;
        case store::Removed::notFound:
            ReportEntryNotFound(app);
            return false;
        case store::Removed::archiverFailed:
            ReportArchiverFailure(app, "Cannot remove file " + name + " from MORAK.", outcome.run,
                                  outcome.takeBackFailure);
            return false;
        case store::Removed::cutShortLeft:
            // An outcome of this kind has to carry its failure text, which is dereferenced here.
            ReportCutShortLeft(app, "Cannot remove file " + name + " from MORAK.",
                               *outcome.cutShort.failure);
            return false;
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new result is not handled.
    return false;
}

}  // namespace

bool RemoveFile(ui::Application& app, const dos::FileSystem& fs, const Helpers& helpers,
                std::string_view group, std::string_view entryLine) {
    try {
        const std::optional<CurrentRecord> current = FindCurrentRecord(app, fs, group, entryLine);
        if (!current) {
            return false;
        }
        // Taken from the record found rather than from the window's line, so the question and a
        // later failure message name the same file.
        const std::string name = ShownName(current->entry.record.fileName);
        // The && keeps the order: after a No, Remove is not called and nothing has been changed.
        return AskedYes(app, "Remove file " + name + "?") &&
               Remove(app, fs, helpers, *current, name);
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app, e, "ERROR");
        return false;
    }
}

}  // namespace catalog
