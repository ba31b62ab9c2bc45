#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "ui/forms/Application.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/Window.h"

namespace files {

// frmSoubory: the live entries of the current group, where every operation on them starts.
class FilesWindow : public ui::Window {
public:
    FilesWindow(ui::Application& app, const dos::FileSystem& fs, catalog::Helpers helpers);

    // controls
    ui::Label Label1;
    ui::ListBox List1;
    ui::CommandButton Cmdpridat;
    ui::CommandButton Cmdodstranit;
    ui::CommandButton Cmdextrakt;
    ui::CommandButton Cmdupravit;
    ui::Label Label2;
    ui::Label Label3;
    ui::Label Label4;
    ui::Label Label5;
    ui::CommandButton Cmdzpet;

    // The column header: its three words in columns 6, 35 and 61.
    [[nodiscard]] static std::string ColumnHeader();

    void Form_Load() override;

    // From the Find window: the current group's entries read afresh, the found one selected
    // (entry is its line, line its text; when the record file has changed since, the line of
    // that text, else the first). Back and Esc then lead back to the Find window.
    void ShowFound(int entry, std::string_view line);
    // The Find window goes to the main window: a files window it opened closes.
    void CloseFound();

private:
    const dos::FileSystem& fs_;
    catalog::Helpers helpers_;
    std::string_view backTo_;  // where Back and Esc lead: the main window, or the Find window

    void List1_KeyPress(int& keyAscii);
    void List1_DblClick();
    void Cmdpridat_Click();
    void Cmdodstranit_Click();
    void Cmdextrakt_Click();
    void Cmdupravit_Click();
    void Cmdzpet_Click();

    void ListEntries(const std::string& group);
    // Add new, Remove and Edit Header change the catalogue: where this user may not, a box says
    // so over the window, which stays as it is. Whether it said so.
    [[nodiscard]] bool RefusedAsReadOnly();
    // Remove and Edit Header: the operation runs with every window hidden, on the current group
    // and entry line, then the list is read afresh.
    using EntryOperation = std::function<void(std::string_view group, std::string_view entryLine)>;
    void RunOnCurrentEntry(const EntryOperation& operation);
};

}  // namespace files
