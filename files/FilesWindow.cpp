/*
 * Lists the entries of the group selected in the main window, without those marked as deleted, and
 * starts the operations on the selected one. Form_Load takes the group's name from the main
 * window's list and ListEntries fills List1 from the record file, so unloading and showing the
 * window again is how the list is brought up to date. backTo_ decides where Back leads; ShowFound
 * points it at the Find window for one visit.
 */
#include "files/FilesWindow.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "catalog/GroupTable.h"
#include "catalog/ReadOnly.h"
#include "catalog/RecordFile.h"
#include "dos/DosError.h"
#include "files/FindWindow.h"
#include "files/Selection.h"
#include "files/ViewEntryFlow.h"
#include "names/WindowNames.h"
#include "operations/EditHeader.h"
#include "operations/RemoveFile.h"
#include "store/Recovery.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"

namespace files {

FilesWindow::FilesWindow(ui::Application& app, const dos::FileSystem& fs, catalog::Helpers helpers)
    : ui::Window(app, std::string(win::frmSoubory), {0, 0, 25, 80}, ui::Border::none, ""),
      Label1(*this, "Label1", {0, 0, 1, 80}, ColumnHeader()),
      List1(*this, "List1", {1, 0, 21, 80}),
      Cmdpridat(*this, "Cmdpridat", {22, 1, 2, 11}, "Add new"),
      Cmdodstranit(*this, "Cmdodstranit", {22, 13, 2, 10}, "Remove"),
      Cmdextrakt(*this, "Cmdextrakt", {22, 24, 2, 11}, "Extract"),
      Cmdupravit(*this, "Cmdupravit", {22, 36, 2, 13}, "Edit Header"),
      Label2(*this, "Label2", {22, 52, 1, 10}, "<DblClick>"),
      Label3(*this, "Label3", {23, 52, 1, 10}, "<KeyPress>"),
      Label4(*this, "Label4", {22, 63, 1, 6}, "=View"),
      Label5(*this, "Label5", {23, 63, 1, 5}, "<Esc>"),
      Cmdzpet(*this, "Cmdzpet", {22, 71, 2, 8}, "Back"),
      fs_(fs),
      helpers_(std::move(helpers)),
      backTo_(win::frmSkupiny) {
    setColors(0, 7);
    Label1.setColors(0, 5);
    List1.setColors(0, 7);
    for (ui::CommandButton* button : {&Cmdpridat, &Cmdodstranit, &Cmdextrakt, &Cmdupravit}) {
        button->setColors(0, 6);
    }
    Cmdzpet.setColors(0, 4);
    for (ui::Label* label : {&Label2, &Label3, &Label4}) {
        label->setColors(1, 7);
    }
    Label5.setColors(4, 7);
    List1.setTabIndex(0);
    Cmdpridat.setTabIndex(1);
    Cmdodstranit.setTabIndex(2);
    Cmdupravit.setTabIndex(3);
    Cmdzpet.setTabIndex(4);
    Cmdextrakt.setTabIndex(5);
    setSuspendable(true);
    designDone();

    List1.KeyPress = [this](int& key) { List1_KeyPress(key); };
    List1.DblClick = [this] { List1_DblClick(); };
    Cmdpridat.Click = [this] { Cmdpridat_Click(); };
    Cmdodstranit.Click = [this] { Cmdodstranit_Click(); };
    Cmdextrakt.Click = [this] { Cmdextrakt_Click(); };
    Cmdupravit.Click = [this] { Cmdupravit_Click(); };
    Cmdzpet.Click = [this] { Cmdzpet_Click(); };
    // Comes last because it wraps the KeyDown handlers the controls have at this moment; one
    // assigned later would replace the wrapper, and F3 would do nothing in that control.
    BindFindKey(*this);
}

std::string FilesWindow::ColumnHeader() {
    // Both words overwrite as many blanks as they have letters, columns 6 to 16 and 35 to 40, so
    // the length stays 61 and the last word starts in column 61.
    std::string header(61, ' ');
    header.replace(6, 11, "Description");
    header.replace(35, 6, "Author");
    return header + "Filename";
}

void FilesWindow::Form_Load() {
    try {
        std::string group = CurrentGroup(app());
        if (group.empty()) {
            ui::MsgBox(app(), "File not highlighted", ui::MsgBoxButtons::ok, "MORAK");
            return;
        }
        ListEntries(group);
    } catch (const dos::DosError& e) {
        ui::ReportFailure(app(), e, "ERROR");
    } catch (const std::bad_alloc& e) {
        // The block being read is given back by now, which leaves room for the box.
        ui::ReportFailure(app(), e, "ERROR");
    }
}

void FilesWindow::ListEntries(const std::string& group) {
    const catalog::GroupFiles files = catalog::LookupGroup(group);
    // An add or a remove that another run left halfway is finished or undone before the group
    // is read; one that cannot be yet waits for the next opening, and every add and remove
    // meanwhile says so and does nothing.
    try {
        (void)store::RecoverGroup(fs_, files);
    } catch (const dos::DosError&) {
    }
    catalog::RecordFile records(fs_, files.recordFile);
    records.ForEach([this](int, const catalog::CatalogueRecord& record) {
        // A skipped record takes no line, so an index in List1 is not the record's place in the
        // file once a deleted record stands before it.
        if (!catalog::IsListedDeleted(record)) {
            List1.AddItem(catalog::EntryLine(record));
            List1.setListIndex(0);
        }
        return true;
    });
}

void FilesWindow::List1_KeyPress(int& keyAscii) {
    if (keyAscii == ui::keycode::esc) {
        Cmdzpet_Click();
    } else if (keyAscii == ui::keycode::enter) {
        List1_DblClick();
    }
}

void FilesWindow::List1_DblClick() {
    // No read-only check is needed first: for such a user ViewEntryFlow works on a copy in a
    // private directory.
    ViewEntryFlow(app(), fs_, helpers_);
}

bool FilesWindow::RefusedAsReadOnly() {
    if (!catalog::ReadOnlyForUser(fs_)) {
        return false;
    }
    ui::ReportFailure(app(), catalog::kReadOnlyText, "MORAK");
    return true;
}

void FilesWindow::Cmdpridat_Click() {
    if (RefusedAsReadOnly()) {
        return;
    }
    hide();
    app().window(win::frmSkupiny).hide();
    app().window(win::FrmLokalita).show();
}

void FilesWindow::Cmdodstranit_Click() {
    RunOnCurrentEntry([this](std::string_view group, std::string_view line) {
        (void)catalog::RemoveFile(app(), fs_, helpers_, group, line);
    });
}

void FilesWindow::Cmdupravit_Click() {
    RunOnCurrentEntry([this](std::string_view group, std::string_view line) {
        (void)catalog::EditHeader(app(), fs_, group, line);
    });
}

void FilesWindow::RunOnCurrentEntry(const EntryOperation& operation) {
    if (RefusedAsReadOnly()) {
        return;
    }
    hide();
    app().window(win::frmSkupiny).hide();
    // The group's name is a temporary string that lasts until the call returns, so an operation
    // must not keep the view it gets. The entry's line is read before unload, while the list still
    // has its selection.
    operation(CurrentGroup(app()), List1.Text());
    unload();
    show();
}

// The window comes back with the focus in the list, not on the button.
void FilesWindow::Cmdextrakt_Click() {
    if (activeControl() == &Cmdextrakt) {
        setFocus(List1);
    }
    hide();
    app().window(win::FrmAdresar).show();
}

void FilesWindow::Cmdzpet_Click() {
    unload();
    // The target is read and set back to the main window in one step, so a visit from the Find
    // window leads back there once and later openings are not affected.
    app().window(std::exchange(backTo_, win::frmSkupiny)).show();
}

void FilesWindow::ShowFound(int entry, std::string_view line) {
    (void)unload();
    backTo_ = win::frmHledat;
    show();
    int found = entry < List1.ListCount() && List1.List(entry) == line ? entry : -1;
    for (int i = 0; found < 0 && i < List1.ListCount(); ++i) {
        found = List1.List(i) == line ? i : -1;
    }
    // With lines in the list a -1 becomes 0; in an empty list it stays -1, no selection.
    List1.setListIndex(std::max(found, List1.ListCount() > 0 ? 0 : -1));
}

void FilesWindow::CloseFound() {
    (void)unload();
    // Back was not used on this way out, so its target is reset here; otherwise the next opening
    // from the main window would lead Back to the Find window.
    backTo_ = win::frmSkupiny;
}

}  // namespace files
