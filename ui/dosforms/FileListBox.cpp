/*
 * Reads the names of one directory, filtered and sorted, into a list and marks those that are the
 * host's own bytes. A change of path, pattern or attributes goes through namesIn, which reads the
 * disk and can throw, and then show, which replaces the lines. names_ and hostBytes_ run in
 * parallel and must change together, as paintItem reads both with one index.
 */
#include "ui/dosforms/FileListBox.h"

#include <algorithm>

#include "ui/dosforms/DosListing.h"
#include "ui/dosforms/ListLine.h"
#include "ui/forms/ScrollBar.h"

namespace ui {

FileListBox::FileListBox(Window& window, std::string name, Rect rect, const dos::FileSystem& fs)
    : ListView(window, std::move(name), rect),
      fs_(fs),
      designPath_(fs.currentDirectory()),
      path_(designPath_) {}

bool FileListBox::shows(const dos::DirEntry& entry) const {
    using dos::Attribute;
    if (entry.is(Attribute::directory)) {
        return false;
    }
    const bool carriesAny = entry.is(Attribute::readOnly) || entry.is(Attribute::hidden) ||
                            entry.is(Attribute::system) || entry.is(Attribute::archive);
    // A read-only file that also carries the archive attribute needs both let through: with
    // archive off it is left out although readOnly is on. The normal flag counts only for a file
    // carrying none of the four.
    return (!entry.is(Attribute::readOnly) || attributes_.readOnly) &&
           (!entry.is(Attribute::hidden) || attributes_.hidden) &&
           (!entry.is(Attribute::system) || attributes_.system) &&
           (!entry.is(Attribute::archive) || attributes_.archive) &&
           (carriesAny || attributes_.normal) && matchesPattern(entry.name, pattern_);
}

std::vector<std::string> FileListBox::namesIn(std::string_view dir) const {
    std::vector<dos::DirEntry> entries = fs_.list(dir);
    std::erase_if(entries, [&](const dos::DirEntry& e) {
        return !shows(e) || (passedOver_ && passedOver_(dir, e.name));
    });
    sortAsDosLists(entries);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (dos::DirEntry& e : entries) {
        names.push_back(std::move(e.name));
    }
    return names;
}

void FileListBox::show(std::vector<std::string> names, std::string_view highlighted) {
    names_ = std::move(names);
    hostBytes_.assign(names_.size(), false);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // path_ must already be the directory these names came from.
        hostBytes_[i] = keepsHostBytes(fs_, path_, names_[i]);
    }
    linesCleared();
    auto it = std::find(names_.begin(), names_.end(), highlighted);
    // A file that is gone, or no earlier highlight, leaves no line highlighted.
    if (!highlighted.empty() && it != names_.end()) {
        setListIndex(static_cast<int>(it - names_.begin()));
    }
    invalidate();
}

void FileListBox::setPath(std::string_view dir) {
    // Read first: when this throws, path_ and the names stay as they were.
    std::vector<std::string> names = namesIn(dir);
    path_ = std::string(dir);
    show(std::move(names), {});
}

void FileListBox::setPattern(std::string pattern) {
    pattern_ = std::move(pattern);
    Refresh();
}

void FileListBox::setAttributes(FileAttributes attributes) {
    attributes_ = attributes;
    Refresh();
}

void FileListBox::setPassedOver(
    std::function<bool(std::string_view dir, std::string_view name)> passed) {
    passedOver_ = std::move(passed);
}

void FileListBox::Refresh() {
    // Taken first, as it depends on the names that show replaces.
    const std::string highlighted = Text();
    show(namesIn(path_), highlighted);
}

void FileListBox::handleMouse(const MouseEvent& ev, int row, int col) {
    ListView::handleMouse(ev, row, col);
    const ListPage p = page();
    const bool onBar = scrollBarNeeded(p) && col == rect().width - 1;
    // A double click on a line is left to the base class; only one below the last line is raised
    // here.
    if (ev.kind == MouseEvent::Kind::doubleClick && !onBar && p.lineAt(row) < 0) {
        raise(DblClick);
    }
}

void FileListBox::resetToDesign() {
    ListView::resetToDesign();
    path_ = designPath_;
    pattern_ = "*.*";
    attributes_ = {};
    names_.clear();
    hostBytes_.clear();
    linesCleared();
}

void FileListBox::paintItem(Canvas& row, int i, bool selected, const ScreenSettings& look) const {
    if (i < 0) {
        paintListLine(row, *this, {}, 0, false, look);
        return;
    }
    paintListLine(row, *this, itemText(i), 0, selected, look, hostBytes_[i]);
}

}  // namespace ui
