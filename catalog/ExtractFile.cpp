#include "catalog/ExtractFile.h"

#include <string>

#include "catalog/ArchiverCommands.h"
#include "catalog/CatalogueRecord.h"
#include "catalog/CurrentRecord.h"
#include "catalog/FileNames.h"
#include "catalog/GroupTable.h"
#include "catalog/Selection.h"
#include "catalog/WindowNames.h"
#include "ui/dos/DosError.h"
#include "ui/dos/HostName.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"
#include "ui/forms/Window.h"

namespace catalog {

namespace {

// Blanks around a name are no part of it on disk, nor in the question.
[[nodiscard]] std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Whether the directory holds anything of that name, without regard to case: the archiver
// would replace a file, a link or a FIFO alike, so each of them is asked about.
[[nodiscard]] bool AlreadyThere(const dos::FileSystem& fs, std::string_view dir,
                                std::string_view name) {
    const std::string folded = dos::foldedName(name);
    for (const dos::DirEntry& entry : fs.list(dir)) {
        if (dos::foldedName(entry.name) == folded) {
            return true;
        }
    }
    return false;
}

[[nodiscard]] bool OverwriteAllowed(ui::Application& app, std::string_view dir,
                                    const std::string& name) {
    app.errorBeep();
    const std::string question = "File " + Trimmed(dir) + name + " already exists. Overwrite?";
    return ui::MsgBox(app, question, ui::MsgBoxButtons::yesNo, "MORAK") == ui::MsgBoxResult::yes;
}

void Extract(ui::Application& app, const dos::FileSystem& fs, std::string_view dir) {
    const GroupFiles group = LookupGroup(CurrentGroup(app));
    const std::string member = EntryFileName(CurrentEntry(app));
    const std::string name = Trimmed(member);
    // Without an entry there is nothing to extract, and the empty name would stand for dir.
    if (name.empty()) {
        ReportEntryNotFound(app);
        return;
    }
    if (AlreadyThere(fs, dir, name) && !OverwriteAllowed(app, dir, name)) {
        return;
    }
    if (RunExtract(fs, group.baseName, member, dir) != 0) {
        ui::ReportFailure(app, "Cannot extract file " + ShownName(member) + ".", "ERROR");
    }
}

}  // namespace

void ExtractFile(ui::Application& app, const dos::FileSystem& fs, std::string_view dir) {
    try {
        Extract(app, fs, dir);
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app, e, "ERROR");
    }
    app.window(win::frmSoubory).show();
}

}  // namespace catalog
