#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "files/FilesWindow.h"
#include "search/GroupSearch.h"
#include "ui/forms/Application.h"
#include "ui/forms/CheckBox.h"
#include "ui/forms/CommandButton.h"
#include "ui/forms/Label.h"
#include "ui/forms/ListBox.h"
#include "ui/forms/TextBox.h"
#include "ui/forms/Window.h"
#include "ui/input/KeyCode.h"

namespace files {

// frmHledat: finds entries in every group by what their headers hold, or their files' text.
// It first asks what to find (the text, and whether to read the files); OK or Enter searches
// the groups of the main window's list, in its order, and the list of hits takes the place of
// the question. A hit opens its group's files window with the entry selected; Esc there comes
// back to the hits, Esc in the hits goes to the main window. Like the pickers it stands alone
// over the desktop while the other windows are hidden, and stays loaded.
class FindWindow : public ui::Window {
public:
    FindWindow(ui::Application& app, const dos::FileSystem& fs, FilesWindow& files);

    // the question
    ui::Label lblWhat;
    ui::TextBox txtWhat;
    ui::CheckBox chkContents;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;
    // the hits
    ui::Label lblHeader;
    ui::ListBox lstHits;
    ui::Label lblLine;
    ui::Label lblStatus;
    ui::Label lblKeys;

    // The column header of the hits: Group, Description, Filename and Text at the columns of a
    // hit's line.
    [[nodiscard]] static std::string ColumnHeader();

    // F3 in the window `from`: it hides, and the question is asked, the text of the last time
    // selected, so that typing replaces it. Cancel or Esc goes back to it and leaves the window
    // as it was, hits and all.
    void Ask(std::string_view from);

private:
    // One line of the hits, and where it leads.
    struct Found {
        const catalog::Group* group;
        search::Hit hit;
    };
    enum class Mode { question, hits };

    const dos::FileSystem& fs_;
    FilesWindow& files_;
    Mode mode_ = Mode::question;
    Mode before_ = Mode::question;  // the mode when the question was asked
    std::string from_;              // the window where F3 was pressed
    std::vector<Found> found_;

    void Question_KeyPress(int& keyAscii);
    void cmdOK_Click();
    void cmdCancel_Click();
    void lstHits_Click();
    void lstHits_DblClick();
    void lstHits_KeyPress(int& keyAscii);

    void ShowMode(Mode mode);
    void Search();
    [[nodiscard]] bool EscPressed();
    void AddHits(const search::GroupHits& hits);
    void OpenHit();
    void BackToMainWindow();
    [[nodiscard]] std::vector<const catalog::Group*> ListedGroups() const;
};

// The key that opens the Find window: F3.
inline constexpr int kFindKey = ui::keycode::f1 + 2;

// F3 in any control of the window opens the Find window from there; a KeyDown handler that a
// control has already is kept for the other keys. Called by a window at the end of its design.
void BindFindKey(ui::Window& window);

}  // namespace files
