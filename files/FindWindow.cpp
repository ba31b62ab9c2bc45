/*
 * Runs one window in two modes, a question and a list of hits, with ShowMode switching its size,
 * controls and focus. BindFindKey makes F3 in another window call Ask, which notes that window and
 * the mode so that Cancel can restore both. Search gets its results through a listener that adds
 * each hit to lstHits and found_ together, so an index in the list is also an index in found_.
 * OpenHit relies on that to select the hit's group in the main window and pass the entry to
 * FilesWindow::ShowFound.
 */
#include "files/FindWindow.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "catalog/CatalogueRecord.h"
#include "codepage/CodePage852.h"
#include "codepage/Utf8.h"
#include "names/WindowNames.h"
#include "search/CatalogueSearch.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/MessageBox.h"

namespace files {

namespace {

// The question over the middle of the screen; the hits over all of it.
constexpr ui::Rect kQuestion{7, 8, 10, 64};
constexpr ui::Rect kHits{0, 0, 25, 80};

// What Enter on an empty text says.
constexpr std::string_view kWhatToType = "Type a word, or a part of one, to find.";

// A search that takes longer than this says how far it has got.
constexpr std::int64_t kProgressAfterMs = 500;

// The columns of a hit's line: the group's name, the description, the file name, the text.
constexpr std::size_t kGroupWidth = 16;
constexpr std::string_view kGap = "  ";

[[nodiscard]] std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// UTF-8 text as the screen's code page 852 holds it; a character it cannot hold as '?'.
[[nodiscard]] std::string as852(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const ui::utf8::Decoded d = ui::utf8::decodeFirst(utf8);
        const auto byte = ui::cp852::fromUnicode(d.codePoint);
        // A character becomes '?' when it is malformed, has no byte in the code page, or maps
        // below 0x20, so a tab in a file's text shows as '?' too.
        out += d.status == ui::utf8::Status::ok && byte && *byte >= 0x20 ? static_cast<char>(*byte)
                                                                         : '?';
        // The loop relies on a decoded length of at least 1, for malformed bytes as well; a length
        // of 0 would never end it.
        utf8.remove_prefix(d.length);
    }
    return out;
}

[[nodiscard]] std::string hitLine(const catalog::Group& group, const search::Hit& hit) {
    std::string line = catalog::FitField(group.displayName, kGroupWidth);
    line += kGap;
    line += hit.field(catalog::Field::description);
    line += kGap;
    line += hit.field(catalog::Field::fileName);
    // The text comes last, so its length moves no other column; a hit without a line ends after
    // the file name.
    if (hit.line) {
        line += kGap;
        line += as852(hit.line->text);
    }
    return line;
}

[[nodiscard]] ui::ListBox& mainGroupList(const ui::Application& app) {
    // The cast to a reference throws std::bad_cast if the control of that name is not a list box.
    return dynamic_cast<ui::ListBox&>(app.control(win::frmSkupiny, win::List1));
}

}  // namespace

FindWindow::FindWindow(ui::Application& app, const dos::FileSystem& fs, FilesWindow& files)
    : ui::Window(app, std::string(win::frmHledat), kQuestion, ui::Border::single, "Find"),
      lblWhat(*this, "lblWhat", {1, 2, 1, 11}, "Find &what:"),
      txtWhat(*this, "txtWhat", {1, 14, 1, 40}, 80),
      chkContents(*this, "chkContents", {3, 14, 1, 25}, "Search file &contents"),
      cmdOK(*this, "cmdOK", {5, 18, 2, 10}, "OK"),
      cmdCancel(*this, "cmdCancel", {5, 34, 2, 10}, "Cancel"),
      lblHeader(*this, "lblHeader", {0, 0, 1, 78}, ColumnHeader()),
      lstHits(*this, "lstHits", {1, 0, 19, 78}),
      lblLine(*this, "lblLine", {20, 0, 1, 78}),
      lblStatus(*this, "lblStatus", {21, 0, 1, 78}),
      lblKeys(*this, "lblKeys", {22, 0, 1, 78},
              "<Enter> or <DblClick>: the entry in its group     <Esc>: back to the groups"),
      fs_(fs),
      files_(files) {
    setColors(0, 7);
    txtWhat.setColors(0, 3);
    chkContents.setColors(0, 7);
    cmdOK.setColors(0, 6);
    cmdCancel.setColors(0, 6);
    lblHeader.setColors(0, 5);
    lstHits.setColors(0, 3);
    lblLine.setColors(1, 7);
    lblKeys.setColors(1, 7);
    // lblLine shows text out of files, where an '&' is a plain character and not the mark of an
    // access key. These labels start hidden because the window starts with the question.
    for (ui::Label* label : {&lblHeader, &lblLine, &lblStatus, &lblKeys}) {
        label->setUseMnemonic(false);
        label->setVisible(false);
    }
    lstHits.setVisible(false);
    setDefaultButton(&cmdOK);
    designDone();

    txtWhat.KeyPress = [this](int& key) { Question_KeyPress(key); };
    chkContents.KeyPress = [this](int& key) { Question_KeyPress(key); };
    cmdOK.KeyPress = [this](int& key) { Question_KeyPress(key); };
    cmdCancel.KeyPress = [this](int& key) { Question_KeyPress(key); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    lstHits.Click = [this] { lstHits_Click(); };
    lstHits.DblClick = [this] { lstHits_DblClick(); };
    lstHits.KeyPress = [this](int& key) { lstHits_KeyPress(key); };
}

std::string FindWindow::ColumnHeader() {
    // The widths put Group in column 0, Description in 16 + 2 = 18, Filename in 18 + 32 = 50 and
    // Text in 50 + 14 = 64; they have to match what hitLine builds.
    std::string header = catalog::FitField("Group", kGroupWidth + kGap.size());
    header += catalog::FitField("Description", 30 + kGap.size());
    header += catalog::FitField("Filename", 12 + kGap.size());
    return header + "Text";
}

void FindWindow::Ask(std::string_view from) {
    from_ = from;
    // Must be saved before ShowMode overwrites mode_. After an earlier search it holds the hits,
    // and Cancel shows them again, since found_ and the list are not touched until a new search
    // starts.
    before_ = mode_;
    app().window(from).hide();
    ShowMode(Mode::question);
    txtWhat.selectAll();
    show();
}

void FindWindow::ShowMode(Mode mode) {
    mode_ = mode;
    const bool question = mode == Mode::question;
    setRect(question ? kQuestion : kHits);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&lblWhat, &txtWhat, &chkContents,
                                                              &cmdOK, &cmdCancel}) {
        c->setVisible(question);
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{&lblHeader, &lstHits, &lblLine,
                                                              &lblStatus, &lblKeys}) {
        c->setVisible(!question);
    }
    // Focus moves last, when the control that takes it is visible. The cast gives both branches
    // the common type Control&.
    setFocus(question ? static_cast<ui::Control&>(txtWhat) : lstHits);
}

// Esc anywhere in the question is Cancel.
void FindWindow::Question_KeyPress(int& keyAscii) {
    if (keyAscii == ui::keycode::esc) {
        keyAscii = 0;
        cmdCancel_Click();
    }
}

void FindWindow::cmdOK_Click() {
    Search();
}

void FindWindow::cmdCancel_Click() {
    hide();
    ShowMode(before_);
    app().window(from_).show();
}

void FindWindow::lstHits_Click() {
    const int i = lstHits.ListIndex();
    const search::Hit* hit = i >= 0 ? &found_[static_cast<std::size_t>(i)].hit : nullptr;
    // No selection, or a hit without a line, empties the caption, so the line of the hit before
    // does not stay there.
    lblLine.setCaption(hit != nullptr && hit->line ? "Line " + std::to_string(hit->line->number) +
                                                         ": " + as852(hit->line->text)
                                                   : std::string());
}

void FindWindow::lstHits_DblClick() {
    OpenHit();
}

void FindWindow::lstHits_KeyPress(int& keyAscii) {
    if (keyAscii == ui::keycode::enter) {
        OpenHit();
    } else if (keyAscii == ui::keycode::esc) {
        BackToMainWindow();
    }
}

// The groups of the main window's list, in its order, once each; a line that names no group
// has nothing to search.
std::vector<const catalog::Group*> FindWindow::ListedGroups() const {
    std::vector<const catalog::Group*> groups;
    const ui::ListBox& list = mainGroupList(app());
    for (int i = 0; i < list.ListCount(); ++i) {
        const std::string line = list.List(i);
        const auto group =
            std::find_if(catalog::kGroups.begin(), catalog::kGroups.end(),
                         [&](const catalog::Group& g) { return g.displayName == line; });
        // The pointers lead into the group table and not into the list box, so they do not depend
        // on the list's lines. The second test drops a group that is listed twice.
        if (group != catalog::kGroups.end() &&
            std::find(groups.begin(), groups.end(), &*group) == groups.end()) {
            groups.push_back(&*group);
        }
    }
    return groups;
}

void FindWindow::Search() {
    const std::optional<search::Needle> needle = search::Needle::ofQuery(txtWhat.Text());
    // Leaves before anything is cleared, so the question stays open and the hits of the last
    // search are kept for Cancel.
    if (!needle) {
        app().bell();
        ui::MsgBox(app(), kWhatToType, ui::MsgBoxButtons::ok, "MORAK");
        setFocus(txtWhat);
        return;
    }
    const std::vector<const catalog::Group*> groups = ListedGroups();
    found_.clear();
    lstHits.Clear();
    lblLine.setCaption("");
    lblStatus.setCaption("");
    // The hits are shown before the search starts, so that they and the progress text can be seen
    // while it runs.
    ShowMode(Mode::hits);
    std::size_t done = 0;
    std::size_t troubles = 0;
    std::size_t groupsHit = 0;
    bool progress = false;
    const std::int64_t start = app().backend().nowMs();
    search::SearchListener listener;
    listener.keepGoing = [&] {
        // Once set, progress stays set and the clock is not read again. A search that ends within
        // 500 ms shows no progress text.
        progress = progress || app().backend().nowMs() - start >= kProgressAfterMs;
        if (progress) {
            lblStatus.setCaption("Searching: " + std::to_string(done) + " of " +
                                 counted(groups.size(), "group", "groups") + " done. Esc stops.");
        }
        app().refresh();
        return !EscPressed();
    };
    listener.groupDone = [&](const search::GroupHits& hits) {
        ++done;
        troubles += hits.troubles.size();
        // Counts groups with at least one hit: if three groups are done and only one had hits,
        // done is 3 and groupsHit is 1.
        groupsHit += hits.hits.empty() ? 0 : 1;
        AddHits(hits);
    };
    const search::Scope scope =
        chkContents.Value() != 0 ? search::Scope::contents : search::Scope::headers;
    const bool whole = search::SearchCatalogue(fs_, *needle, scope, groups, listener);
    std::string status = found_.empty() ? "No match."
                                        : counted(found_.size(), "hit", "hits") + " in " +
                                              counted(groupsHit, "group.", "groups.");
    // The earlier status is still read on the right-hand side, which gives for example "Stopped
    // after 2 of 5 groups: 3 hits in 1 group."
    if (!whole) {
        status = "Stopped after " + std::to_string(done) + " of " +
                 counted(groups.size(), "group", "groups") + ": " +
                 (found_.empty() ? std::string("no match.") : status);
    }
    if (troubles > 0) {
        status += " " + counted(troubles, "file", "files") + " could not be read.";
    }
    lblStatus.setCaption(status);
    if (!found_.empty()) {
        lstHits.setListIndex(0);
    }
}

void FindWindow::AddHits(const search::GroupHits& hits) {
    for (const search::Hit& hit : hits.hits) {
        lstHits.AddItem(hitLine(*hits.group, hit));
        // The hit is copied because the listener only lends the results. This push and the AddItem
        // must stay paired, in the same order, or a line would open another hit's entry.
        found_.push_back(Found{hits.group, hit});
    }
}

// Keys typed while the search runs are passed over, all but Esc, which stops it. A hang-up
// ends the search too, through the console's wait.
bool FindWindow::EscPressed() {
    // A wait of 0 takes what is already queued and returns, so the search is not held up. On Esc
    // the events behind it stay in the queue.
    while (const std::optional<ui::Event> ev = app().console().waitEvent(0)) {
        if (const ui::Key* key = std::get_if<ui::Key>(&*ev);
            key != nullptr && *key == ui::Key::esc) {
            return true;
        }
        if (std::holds_alternative<ui::ResizeEvent>(*ev)) {
            // The event is used up here, so the whole screen is marked for the refresh that
            // keepGoing makes on its next call.
            app().screen().markAllChanged();
        }
    }
    return false;
}

// The hit's group becomes the current group, and its files window opens at the entry.
void FindWindow::OpenHit() {
    const int i = lstHits.ListIndex();
    if (i < 0) {
        return;
    }
    const Found& found = found_[static_cast<std::size_t>(i)];
    ui::ListBox& groups = mainGroupList(app());
    for (int line = 0; line < groups.ListCount(); ++line) {
        if (groups.List(line) == found.group->displayName) {
            // Must come before ShowFound, because the files window reads its group from this
            // selection when it loads.
            groups.setListIndex(line);
            hide();
            // The line is built by the same EntryLine that fills the files window's list, so
            // ShowFound can find the entry by comparing texts.
            files_.ShowFound(found.hit.entry, catalog::EntryLine(found.hit.header()));
            return;
        }
    }
    // Reached when the main window's list no longer has the group; the hits stay on the screen.
    ui::ReportFailure(app(), "Group not highlighted", "MORAK");
}

void FindWindow::BackToMainWindow() {
    hide();
    // Unloads a files window opened from a hit and resets its Back target before the main window
    // appears.
    files_.CloseFound();
    app().window(win::frmSkupiny).show();
}

void BindFindKey(ui::Window& window) {
    for (ui::Control* control : window.controls()) {
        if (!control->focusable()) {
            continue;
        }
        // The old handler is copied into the lambda before the assignment replaces it. The window
        // is held by reference, so it must outlive these handlers.
        control->KeyDown = [&window, previous = control->KeyDown](int keyCode) {
            if (keyCode == kFindKey) {
                dynamic_cast<FindWindow&>(window.app().window(win::frmHledat)).Ask(window.name());
            } else if (previous) {
                previous(keyCode);
            }
        };
    }
}

}  // namespace files
