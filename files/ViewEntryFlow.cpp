#include "files/ViewEntryFlow.h"

#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/Extraction.h"
#include "catalog/FileNames.h"
#include "catalog/GroupTable.h"
#include "catalog/ReadOnly.h"
#include "catalog/ViewCopy.h"
#include "dos/DosError.h"
#include "dos/PrivateDirectory.h"
#include "files/Selection.h"
#include "names/WindowNames.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/Window.h"
#include "viewer/ViewEntry.h"

namespace files {

namespace {

// The entry's name as it names a file: the field without its trailing blanks. No line selected
// leaves no name, and no name is refused before anything is renamed or extracted.
[[nodiscard]] std::string NameOnDisk(std::string_view field) {
    const std::size_t last = field.find_last_not_of(' ');
    if (last == std::string_view::npos) {
        throw dos::DosError(dos::ErrorCode::BadFileName);
    }
    return std::string(field.substr(0, last + 1));
}

// The copy would stand in the place of a catalogue file meanwhile, and a name with a directory
// in it is not where the extraction puts its copy.
[[nodiscard]] bool MayBeViewed(const std::string& name) {
    return !catalog::NamesAPath(name) && !catalog::IsCatalogueName(name);
}

// Why the extracted file is missing, when the unzipper said why and the member is there: an
// archive or a member that is not there is the entry view's own "File not found".
[[nodiscard]] std::optional<std::string> WhyMissing(const catalog::ArchiverRun& run,
                                                    std::string_view field) {
    if (run.ok() || run.reason.empty() ||
        catalog::ReasonCode(run.reason) == dos::ErrorCode::FileNotFound) {
        return std::nullopt;
    }
    return "Cannot extract file " + catalog::ShownName(field) + ".\n" + run.reason;
}

// The copy in the private directory: the file there of the entry's name, in whatever case the
// archive gave it; the name itself when there is none.
[[nodiscard]] std::string CopyIn(const dos::FileSystem& fs, const std::filesystem::path& dir,
                                 const std::string& name) {
    return (dir / catalog::DestinationFile(fs, dir.string(), name).value_or(name)).string();
}

// Nothing of the user's lies in a private directory, so nothing is set aside, and the copy goes
// with the directory. The unzipper is told to replace nothing there.
void ViewInPrivate(ui::Application& app, const dos::FileSystem& fs, const catalog::Helpers& helpers,
                   const catalog::GroupFiles& group, const std::string& field,
                   const std::string& name) {
    const dos::PrivateDirectory place;
    const catalog::ArchiverRun extraction =
        catalog::RunExtract(fs, helpers, group.baseName, field, place.path().string() + "/", {},
                            catalog::ExistingFile::keep);
    viewer::ViewEntry(app, fs, field, group.recordFile, WhyMissing(extraction, field),
                      CopyIn(fs, place.path(), name));
}

}  // namespace

void ViewEntryFlow(ui::Application& app, const dos::FileSystem& fs,
                   const catalog::Helpers& helpers) {
    ui::Window& window = app.window(win::frmSoubory);
    std::optional<catalog::ViewCopy> run;
    auto fail = [&](const std::exception& e) {
        ui::ReportFailure(app, e, "MORAK");
        if (run) {
            if (std::optional<std::string> failure = run->Undo()) {
                ui::ReportFailure(app, *failure, "MORAK");
            }
        }
    };
    try {
        const catalog::GroupFiles group = catalog::LookupGroup(CurrentGroup(app));
        const std::string field = catalog::EntryFileName(CurrentEntry(app));
        const std::string name = NameOnDisk(field);
        if (!MayBeViewed(name)) {
            ui::ReportFailure(app, "File name not allowed in MORAK.", "MORAK");
            return;
        }
        if (catalog::ReadOnlyForUser(fs)) {
            window.hide();
            ViewInPrivate(app, fs, helpers, group, field, name);
        } else {
            run.emplace(fs, name);
            run->SetAside();
            window.hide();
            const catalog::ArchiverRun extraction =
                catalog::RunView(fs, helpers, group.baseName, field);
            if (extraction.ok()) {
                run->CopyMade();
            }
            viewer::ViewEntry(app, fs, field, group.recordFile, WhyMissing(extraction, field));
            run->DeleteCopy();
            run->PutBack();
        }
    } catch (const dos::DosError& e) {
        fail(e);
    } catch (const std::bad_alloc& e) {
        fail(e);
    } catch (...) {
        // The program ends (a hang-up, SIGTERM, the terminal gone): undone on the way out.
        if (run) {
            (void)run->Undo();
        }
        throw;
    }
    window.show();
}

}  // namespace files
