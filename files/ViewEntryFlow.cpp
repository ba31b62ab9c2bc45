#include "files/ViewEntryFlow.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"
#include "catalog/Selection.h"
#include "catalog/WindowNames.h"
#include "ui/dos/DosError.h"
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

// What one run has done in the working directory, so that its end, or its failure, undoes
// exactly that. Another MORAK on the same catalogue may be viewing at the same time: this run
// renames back only a set-aside file it made, and deletes only a copy its own extraction made.
class ViewRun {
public:
    ViewRun(const dos::FileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}

    // A file of the entry's name goes aside; a set-aside file already there is "File already
    // exists", since the rename never replaces one.
    void SetAside() {
        if (fs_.fileExists(name_)) {
            fs_.rename(name_, kSetAsideName);
            setAside_ = true;
        }
    }

    // The unzipper's console output goes to list.lst, which is deleted unread. Without -o the
    // unzipper never replaces a file, so only a run that succeeded made the file that now has
    // the name; another MORAK's copy under it is left alone. Should deleting list.lst fail
    // after the run, the copy is taken for this run's own.
    void Extract(std::string_view base, std::string_view field) {
        copyMade_ = true;
        copyMade_ = catalog::RunView(fs_, base, field) == 0;
    }

    void DeleteCopy() {
        if (std::exchange(copyMade_, false) && fs_.fileExists(name_)) {
            fs_.remove(name_);
        }
    }

    void PutBack() {
        if (std::exchange(setAside_, false)) {
            fs_.rename(kSetAsideName, name_);
        }
    }

    // After a failure: the copy deleted and the set-aside file put back, as far as the run
    // got. A failure of either is reported and the other still tried; without app the program
    // cannot go on, nothing can be shown, and the undo is silent.
    void Undo(ui::Application* app) {
        Attempt(app, [this] { DeleteCopy(); });
        Attempt(app, [this] { PutBack(); });
    }

private:
    template <typename Step>
    static void Attempt(ui::Application* app, Step step) {
        try {
            step();
        } catch (const dos::DosError& e) {
            if (app != nullptr) {
                ui::ReportFailure(*app, e, "MORAK");
            }
        } catch (...) {
            if (app != nullptr) {
                throw;
            }
        }
    }

    const dos::FileSystem& fs_;
    std::string name_;
    bool setAside_ = false;
    bool copyMade_ = false;
};

}  // namespace

void ViewEntryFlow(ui::Application& app, const dos::FileSystem& fs) {
    ui::Window& window = app.window(win::frmSoubory);
    std::optional<ViewRun> run;
    auto fail = [&](const std::exception& e) {
        ui::ReportFailure(app, e, "MORAK");
        if (run) {
            run->Undo(&app);
        }
    };
    try {
        const catalog::GroupFiles group = catalog::LookupGroup(catalog::CurrentGroup(app));
        const std::string field = catalog::EntryFileName(catalog::CurrentEntry(app));
        run.emplace(fs, NameOnDisk(field));
        run->SetAside();
        window.hide();
        run->Extract(group.baseName, field);
        viewer::ViewEntry(app, fs, field, group.recordFile);
        run->DeleteCopy();
        run->PutBack();
    } catch (const dos::DosError& e) {
        fail(e);
    } catch (const std::bad_alloc& e) {
        fail(e);
    } catch (...) {
        if (run) {
            run->Undo(nullptr);
        }
        throw;
    }
    window.show();
}

}  // namespace files
