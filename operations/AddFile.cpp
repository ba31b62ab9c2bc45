#include "operations/AddFile.h"

#include <string>

#include "catalog/CounterFile.h"
#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "operations/HeaderScreen.h"
#include "operations/Questions.h"
#include "operations/WorkingBox.h"
#include "store/Filing.h"
#include "store/Recovery.h"
#include "ui/dosforms/ReportFailure.h"

namespace catalog {

namespace {

// A missing file (the counter file, typically) is the system's own "File not found".
[[nodiscard]] AddResult Failed(ui::Application& app, const dos::DosError& failure) {
    ui::ReportFailure(app, failure,
                      failure.code() == dos::ErrorCode::FileNotFound ? "MORAK" : "ERROR");
    return AddResult::failed;
}

// The record file opened (created when missing) and the counter read, for their failures alone,
// before the user types anything; the record number is taken only when the record is written.
// What a dead run left is finished first, as the filing does, so that one that cannot be
// finished now stops the add before a header is typed for nothing.
[[nodiscard]] store::CutShort CheckGroupFiles(const dos::FileSystem& fs, const GroupFiles& group) {
    const RecordFile records(fs, group.recordFile);
    const store::CutShort cutShort = store::FinishCutShort(fs, group, GroupLock(fs, group));
    static_cast<void>(ReadCounter(fs, group.counterFile));
    return cutShort;
}

[[nodiscard]] CatalogueRecord TypedHeader(ui::Console& console, std::string_view name) {
    CatalogueRecord texts;
    texts.fileName = std::string(name);
    CatalogueRecord header = HeaderScreen(console, texts);
    header.fileName = std::string(name);
    return header;
}

[[nodiscard]] AddResult ReportDuplicate(ui::Application& app, std::string_view name) {
    ui::ReportFailure(app, "File " + ShownName(name) + " already in MORAK.", "Warning");
    return AddResult::notFiled;
}

// The header is written, the file stored and the original offered for deletion; a failure of
// a file operation on the way is thrown.
[[nodiscard]] AddResult Store(ui::Application& app, const dos::FileSystem& fs,
                              const Helpers& helpers, const GroupFiles& group,
                              const CatalogueRecord& record, std::string_view path) {
    ui::Console& console = app.console();
    BoxProgress progress(console);
    const store::ArchiverWatch watch{[&] {
                                         ShowAddingBox(console);
                                         progress.Start();
                                     },
                                     [&](int percent) { progress.Heard(percent); }};
    const store::FilingOutcome outcome =
        store::FileIntoGroup(fs, helpers, group, record, path, watch);
    const std::string shown = ShownName(record.fitted().fileName);
    switch (outcome.result) {
        case store::Filed::yes:
            if (AskedYes(app, "Delete original file " + shown + " ?")) {
                fs.remove(path);
            }
            return AddResult::filed;
        case store::Filed::duplicate:
            return ReportDuplicate(app, record.fileName);
        case store::Filed::archiverFailed:
            ReportArchiverFailure(app, "Cannot add file " + shown + " to MORAK.", outcome.run,
                                  outcome.takeBackFailure);
            return AddResult::notFiled;
        case store::Filed::cutShortLeft:
            ReportCutShortLeft(app, "Cannot add file " + shown + " to MORAK.",
                               *outcome.cutShort.failure);
            return AddResult::failed;
    }
    return AddResult::notFiled;
}

}  // namespace

AddResult AddFile(ui::Application& app, const dos::FileSystem& fs, const Helpers& helpers,
                  std::string_view group, std::string_view path, std::string_view name) {
    const GroupFiles files = LookupGroup(group);
    DrawHeaderBackground(app.console());
    try {
        if (const store::CutShort cutShort = CheckGroupFiles(fs, files); cutShort.failure) {
            ReportCutShortLeft(app, "Cannot add file " + ShownName(name) + " to MORAK.",
                               *cutShort.failure);
            return AddResult::failed;
        }
    } catch (const dos::DosError& e) {
        return Failed(app, e);
    }
    const CatalogueRecord record = TypedHeader(app.console(), name);
    try {
        if (store::IsFiled(fs, helpers, files, name)) {
            return ReportDuplicate(app, name);
        }
    } catch (const dos::DosError& e) {
        // The group could not be looked into: the file may be in it already.
        ui::ReportFailure(app, e, "ERROR");
        return AddResult::failed;
    }
    if (!AskedYes(app, "Write the header and add the file to MORAK?")) {
        return AddResult::notFiled;
    }
    try {
        return Store(app, fs, helpers, files, record, path);
    } catch (const dos::DosError& e) {
        return Failed(app, e);
    }
}

}  // namespace catalog
