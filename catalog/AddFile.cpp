#include "catalog/AddFile.h"

#include <optional>
#include <string>

#include "catalog/ArchiverCommands.h"
#include "catalog/ArchiverFailure.h"
#include "catalog/CounterFile.h"
#include "catalog/FileNames.h"
#include "catalog/GroupLock.h"
#include "catalog/GroupTable.h"
#include "catalog/HeaderScreen.h"
#include "catalog/RecordFile.h"
#include "catalog/RecordRewrite.h"
#include "catalog/Selection.h"
#include "catalog/WindowNames.h"
#include "shell/NoticeScreens.h"
#include "ui/dos/DosError.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"
#include "ui/forms/Window.h"

namespace catalog {

namespace {

// A failure ends the add with the picker shown again; the files window stays hidden.
void Fail(ui::Application& app, const dos::DosError& failure, std::string_view title) {
    ui::ReportFailure(app, failure, title);
    app.window(win::FrmLokalita).show();
}

// A missing file (the counter file, typically) is the system's own "File not found".
[[nodiscard]] std::string_view TitleOf(const dos::DosError& failure) {
    return failure.code() == dos::ErrorCode::FileNotFound ? "MORAK" : "ERROR";
}

void ReloadFilesWindow(ui::Application& app) {
    ui::Window& files = app.window(win::frmSoubory);
    (void)files.unload();
    files.show();
}

[[nodiscard]] bool Asked(ui::Application& app, const std::string& question) {
    return ui::MsgBox(app, question, ui::MsgBoxButtons::yesNo, "MORAK") == ui::MsgBoxResult::yes;
}

// The record file opened (created when missing) and the counter read, for their failures alone,
// before the user types anything; the record number is taken only when the record is written.
void CheckGroupFiles(const dos::FileSystem& fs, const GroupFiles& group) {
    const RecordFile records(fs, group.recordFile);
    static_cast<void>(ReadCounter(fs, group.counterFile));
}

[[nodiscard]] CatalogueRecord TypedHeader(ui::Console& console, std::string_view name) {
    CatalogueRecord texts;
    texts.fileName = std::string(name);
    CatalogueRecord header = HeaderScreen(console, texts);
    header.fileName = std::string(name);
    return header;
}

void ReportDuplicate(ui::Application& app, std::string_view name) {
    ui::ReportFailure(app, "File " + ShownName(name) + " already in MORAK.", "Warning");
}

enum class Stored { yes, duplicate, archiverFailed };

// Record and counter first, then PKZIP: a full disk that stops the record stops the add before
// the archive is touched. A failed PKZIP turns the new record into the deleted form, in place,
// which needs no room on the disk and keeps record count and counter equal; the slot stays
// deleted for good, as a removed entry's does. The group stays locked from a second duplicate
// check to the end of PKZIP: another MORAK may have filed the same name while the user was
// asked, and its file must never be replaced by this one. No box waits while it is locked.
[[nodiscard]] Stored Store(ui::Application& app, const dos::FileSystem& fs, const GroupFiles& group,
                           const CatalogueRecord& record, std::string_view path) {
    std::optional<std::string> takeBackFailure;
    {
        const GroupLock lock(fs, group);
        if (RunDuplicateCheck(fs, group.baseName, record.fileName)) {
            return Stored::duplicate;
        }
        const int k = AppendRecord(fs, group, record, lock);
        shell::ShowAddingBox(app.console());
        if (RunAdd(fs, group.baseName, path) == 0) {
            return Stored::yes;
        }
        takeBackFailure = TakeBack([&] { RewriteRecord(fs, group, k, MakeDeleted(record), lock); });
    }
    ReportArchiverFailure(app,
                          "Cannot add file " + ShownName(record.fitted().fileName) + " to MORAK.",
                          takeBackFailure);
    return Stored::archiverFailed;
}

}  // namespace

void AddFile(ui::Application& app, const dos::FileSystem& fs, std::string_view path,
             std::string_view name) {
    const GroupFiles group = LookupGroup(CurrentGroup(app));
    DrawHeaderBackground(app.console());
    try {
        CheckGroupFiles(fs, group);
    } catch (const dos::DosError& e) {
        return Fail(app, e, TitleOf(e));
    }
    const CatalogueRecord record = TypedHeader(app.console(), name);
    try {
        if (RunDuplicateCheck(fs, group.baseName, name)) {
            ReportDuplicate(app, name);
            return ReloadFilesWindow(app);
        }
    } catch (const dos::DosError& e) {
        // The archive could not be listed: the file may be in it already.
        return Fail(app, e, "ERROR");
    }
    if (Asked(app, "Write the header and add the file to MORAK?")) {
        try {
            switch (Store(app, fs, group, record, path)) {
                case Stored::yes:
                    if (Asked(app, "Delete original file " + ShownName(record.fitted().fileName) +
                                       " ?")) {
                        fs.remove(path);
                    }
                    break;
                case Stored::duplicate:
                    ReportDuplicate(app, name);
                    break;
                case Stored::archiverFailed:
                    break;
            }
        } catch (const dos::DosError& e) {
            return Fail(app, e, TitleOf(e));
        }
    }
    ReloadFilesWindow(app);
}

}  // namespace catalog
