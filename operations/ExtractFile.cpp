/*
 * Takes one entry of the files window, checks that its name may be written into the chosen
 * directory, and has the archiver extract it there. The archiver starts only when every check has
 * passed and any question was answered Yes. ExtractFile wraps Extract, so a DosError thrown at any
 * step becomes an error box and a false result.
 */
#include "operations/ExtractFile.h"

#include <string>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/Extraction.h"
#include "catalog/FileNames.h"
#include "catalog/GroupTable.h"
#include "dos/DosError.h"
#include "operations/CurrentRecord.h"
#include "operations/Questions.h"
#include "operations/WorkingBox.h"
#include "ui/dosforms/ReportFailure.h"

namespace catalog {

namespace {

[[nodiscard]] bool OverwriteAllowed(ui::Application& app, std::string_view dir,
                                    std::string_view name) {
    app.errorBeep();
    return AskedYes(app, "File " + std::string(WithoutBlanks(dir)) + std::string(name) +
                             " already exists. Overwrite?");
}

[[nodiscard]] bool Extract(ui::Application& app, const dos::FileSystem& fs, const Helpers& helpers,
                           std::string_view group, std::string_view entryLine,
                           std::string_view dir) {
    const GroupFiles files = LookupGroup(group);
    const std::string member = EntryFileName(entryLine);
    // This is a view into member, which must therefore outlive it. The checks use this trimmed
    // form, while the archiver is given member itself.
    const std::string_view name = WithoutBlanks(member);
    // Without an entry there is nothing to extract, and the empty name would stand for dir.
    if (name.empty()) {
        ReportEntryNotFound(app);
        return false;
    }
    // A foreign record may bear the name of one of the catalogue's own files.
    if (IsCatalogueFile(fs, std::string(dir) + std::string(name))) {
        ui::ReportFailure(app, "File name not allowed in MORAK.", "MORAK");
        return false;
    }
    // Asked after the check for catalogue files, so a Yes cannot replace one of those, and only
    // when there is something to replace.
    if (DestinationHolds(fs, dir, name) && !OverwriteAllowed(app, dir, name)) {
        return false;
    }
    // The quiet second counts from this construction, so it belongs right before the run: a figure
    // heard after 0.4 s is dropped, one heard after 1.2 s puts the box up.
    BoxProgress progress(app.console(), ShowExtractingBox);
    const ArchiverRun run = RunExtract(fs, helpers, files.baseName, member, dir,
                                       [&](int percent) { progress.Heard(percent); });
    if (!run.ok()) {
        ReportArchiverFailure(app, "Cannot extract file " + ShownName(member) + ".", run);
        return false;
    }
    return true;
}

}  // namespace

bool ExtractFile(ui::Application& app, const dos::FileSystem& fs, const Helpers& helpers,
                 std::string_view group, std::string_view entryLine, std::string_view dir) {
    try {
        return Extract(app, fs, helpers, group, entryLine, dir);
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app, e, "ERROR");
        return false;
    }
}

}  // namespace catalog
