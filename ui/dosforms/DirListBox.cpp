/*
 * Reads one directory into a flat list of lines, its parents first and its subdirectories after,
 * and opens another when a line is double-clicked. A path goes through resolved, which spells it
 * as the drive does, then linesOf, which reads the disk, then show, which replaces the lines and
 * places highlight and page. The steps that can throw come before path_ and the lines change, so a
 * failed opening leaves the old list standing. After construction or resetToDesign the list is
 * empty until setPath or Refresh reads the disk.
 */
#include "ui/dosforms/DirListBox.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "dos/DosError.h"
#include "dos/HostName.h"
#include "ui/dosforms/DosListing.h"
#include "ui/dosforms/ListLine.h"
#include "ui/dosforms/ReportFailure.h"
#include "ui/forms/ScrollBar.h"
#include "ui/forms/Window.h"

namespace ui {

namespace {

// The open directory stands this many lines below the top when its parents fill the page, so a
// few of them stay in sight above it.
constexpr int kParentsInSight = 2;

}  // namespace

DirListBox::DirListBox(Window& window, std::string name, Rect rect, const dos::FileSystem& fs)
    : ListView(window, std::move(name), rect),
      fs_(fs),
      designPath_(fs.currentDirectory()),
      path_(designPath_) {}

// Goes to the host path and back, so that FileSystem settles letter case and a bare drive, not
// this class. With C: standing for /x, the host path /x/Morak/src gives "C:\" and then the names
// Morak and src as dosNameOf spells them.
std::string DirListBox::resolved(std::string_view path) const {
    const char letter = driveLetterOf(path) != 0 ? driveLetterOf(path) : fs_.currentDrive();
    const std::filesystem::path host = fs_.toHost(path);
    const std::optional<std::filesystem::path> root = fs_.drives().root(letter);
    if (!root) {
        throw dos::DosError(dos::ErrorCode::DiskNotReady);
    }
    // Spelled as the drive spells it, below the drive the path named: a link to another place
    // stays where the user went through it.
    std::string dos{letter, ':', '\\'};
    // The root already ends in a backslash, so none goes before the first name. The root relative
    // to itself is ".", which is skipped and leaves "C:\".
    bool first = true;
    for (const auto& part : host.lexically_relative(*root)) {
        const std::string name = part.string();
        if (name.empty() || name == ".") {
            continue;
        }
        if (!first) {
            dos += '\\';
        }
        dos += dos::dosNameOf(name);
        first = false;
    }
    return dos;
}

std::vector<DirListBox::Line> DirListBox::linesOf(const std::string& path) const {
    std::vector<dos::DirEntry> entries = fs_.list(path);
    std::erase_if(entries, [](const dos::DirEntry& e) {
        return !e.is(dos::Attribute::directory) || e.is(dos::Attribute::hidden);
    });
    sortAsDosLists(entries);
    std::vector<Line> lines;
    const std::vector<std::string> chain = pathAndParents(path);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Line line{chain[i], static_cast<int>(i), true};
        line.hostBytes = i > 0 && keepsHostBytes(fs_, chain[i - 1], nameOf(line));
        lines.push_back(std::move(line));
    }
    for (const dos::DirEntry& e : entries) {
        Line line{joinPath(path, e.name), static_cast<int>(chain.size()), false};
        line.hostBytes = keepsHostBytes(fs_, path, e.name);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string_view DirListBox::nameOf(const Line& line) {
    std::string_view path = line.path;
    if (line.level == 0) {
        return path;
    }
    return path.substr(path.rfind('\\') + 1);
}

void DirListBox::show(std::vector<Line> lines, int highlight) {
    const int openLine = static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.open; }) - 1);
    lines_ = std::move(lines);
    linesCleared();
    setListIndex(highlight);
    setTopIndex(openLine - kParentsInSight);
    if (highlight < TopIndex() || highlight >= TopIndex() + rect().height) {
        setTopIndex(highlight);
    }
    invalidate();
}

void DirListBox::setPath(std::string_view path) {
    std::string opened = resolved(path);
    std::vector<Line> lines = linesOf(opened);
    const bool changed = opened != path_;
    path_ = std::move(opened);
    const int openLine = static_cast<int>(pathAndParents(path_).size()) - 1;
    show(std::move(lines), openLine);
    // Raised last, so a handler already finds the new path and its lines.
    if (changed) {
        raise(Change);
    }
}

void DirListBox::Refresh() {
    // Taken before show replaces the lines the text comes from. A path no longer listed, or none,
    // puts the highlight on the open directory.
    const std::string highlighted = Text();
    std::vector<Line> lines = linesOf(path_);
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const Line& l) { return l.path == highlighted; });
    const int openLine = static_cast<int>(pathAndParents(path_).size()) - 1;
    const int highlight = it == lines.end() ? openLine : static_cast<int>(it - lines.begin());
    show(std::move(lines), highlight);
}

bool DirListBox::handleKey(Key key) {
    // The base list handles extended keys, control characters and the space; any other character
    // is used up here even when no name begins with it.
    if (key.isExtended() || key.ch <= ' ') {
        return ListView::handleKey(key);
    }
    // The letter search looks at the names, not at the paths the lines stand for.
    if (std::optional<int> line =
            page().nextMatching([&](int i) { return beginsWithLetter(nameOf(lines_[i]), key.ch); });
        line && *line != ListIndex()) {
        setListIndex(*line);
    }
    return true;
}

void DirListBox::handleMouse(const MouseEvent& ev, int row, int col) {
    ListView::handleMouse(ev, row, col);
    const ListPage p = page();
    const bool onBar = scrollBarNeeded(p) && col == rect().width - 1;
    if (ev.kind != MouseEvent::Kind::doubleClick || onBar || p.lineAt(row) < 0 ||
        p.lineAt(row) != ListIndex()) {
        return;
    }
    try {
        setPath(Text());
    } catch (const dos::DosError& e) {
        ReportFailure(window().app(), e, "ERROR");
    }
}

void DirListBox::resetToDesign() {
    ListView::resetToDesign();
    path_ = designPath_;
    lines_.clear();
    linesCleared();
}

void DirListBox::paintItem(Canvas& row, int i, bool selected, const ScreenSettings& look) const {
    if (i < 0) {
        paintListLine(row, *this, {}, 0, false, look);
        return;
    }
    const Line& line = lines_[i];
    std::string text(nameOf(line));
    // The root's own name already ends in a backslash.
    if (line.open && line.level > 0) {
        text += '\\';
    }
    // Deep paths keep half the width for the names.
    const int indent = std::min(line.level, row.width() / 2);
    paintListLine(row, *this, text, indent, selected, look, line.hostBytes);
}

}  // namespace ui
