#include "ui/dosforms/DriveListBox.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "ui/dos/DosError.h"
#include "ui/dos/HostName.h"
#include "ui/dosforms/DosListing.h"
#include "ui/forms/Application.h"
#include "ui/forms/ScrollBar.h"
#include "ui/forms/Window.h"

namespace ui {

namespace {

// The open list shows at most this many drives at once and scrolls for the others.
constexpr int kDroppedRows = 8;
const Key kAltUp = Key::extended(152);

// "C: [drive_c]": the drive and the last name of the host directory it stands for.
[[nodiscard]] std::string driveLine(char letter, const std::filesystem::path& root) {
    std::string label = root.filename().string();
    if (label.empty()) {
        label = root.string();
    }
    return std::string{letter, ':'} + " [" + dos::dosNameOf(label) + "]";
}

}  // namespace

DriveListBox::DriveListBox(Window& window, std::string name, Rect rect, const dos::FileSystem& fs)
    : ListView(window, std::move(name), rect), letters_(fs.drives().letters()), dropDown_(*this) {
    for (char letter : letters_) {
        lines_.push_back(driveLine(letter, *fs.drives().root(letter)));
    }
    designLine_ = lineOf(fs.currentDrive());
    setListIndex(designLine_);
}

int DriveListBox::lineOf(char letter) const {
    auto it = std::find(letters_.begin(), letters_.end(), letter);
    return it == letters_.end() ? -1 : static_cast<int>(it - letters_.begin());
}

std::string DriveListBox::Drive() const {
    const int line = ListIndex();
    return line < 0 ? std::string() : std::string{letters_[line], ':'};
}

void DriveListBox::setDrive(std::string_view driveOrPath) {
    const int line = lineOf(driveLetterOf(driveOrPath));
    if (line < 0) {
        throw dos::DosError(dos::ErrorCode::DeviceUnavailable);
    }
    choose(line);
}

void DriveListBox::choose(int line) {
    if (line == ListIndex()) {
        return;
    }
    setListIndex(line);
    raise(Change);
}

Rect DriveListBox::dropRect() const {
    const Rect client = window().clientRect();
    const int rows = std::min(kDroppedRows, itemCount());
    Rect drop{client.row + rect().row + 1, client.col + rect().col, rows, rect().width};
    if (drop.row + rows > window().app().screen().rows()) {
        drop.row = client.row + rect().row - rows;
    }
    return drop;
}

void DriveListBox::dropDown() {
    if (itemCount() == 0) {
        return;
    }
    dropped_ = ListPage{itemCount(), dropRect().height, ListIndex(), 0};
    dropped_.scrollToIndex();
    dropDown_.open();
}

void DriveListBox::resetToDesign() {
    ListView::resetToDesign();
    closeUp();
    setListIndex(designLine_);
}

bool DriveListBox::handleKey(Key key) {
    if (key == Key::altDown || key == Key::f4) {
        dropDown();
        return true;
    }
    const ListPage p = page();
    if (ListPage::isMove(key)) {
        if (std::optional<int> line = p.lineForMove(key)) {
            choose(*line);
        }
        return true;
    }
    if (key.isExtended() || key.ch <= ' ') {
        return false;
    }
    if (std::optional<int> line =
            p.nextMatching([&](int i) { return beginsWithLetter(itemText(i), key.ch); })) {
        choose(*line);
    }
    return true;
}

void DriveListBox::handleMouse(const MouseEvent& ev, int, int) {
    if (ev.kind == MouseEvent::Kind::press) {
        dropDown();
    }
}

bool DriveListBox::keyWhileDropped(Key key) {
    if (key == Key::esc || key == kAltUp || key == Key::altDown || key == Key::f4) {
        closeUp();
        return true;
    }
    if (key == Key::tab || key == Key::shiftTab) {
        closeUp();
        return false;  // the window moves the focus on
    }
    if (key == Key::enter) {
        const int line = dropped_.index;
        closeUp();
        if (line >= 0) {
            choose(line);
        }
        return true;
    }
    std::optional<int> line;
    if (ListPage::isMove(key)) {
        line = dropped_.lineForMove(key);
    } else if (!key.isExtended() && key.ch > ' ') {
        line = dropped_.nextMatching([&](int i) { return beginsWithLetter(itemText(i), key.ch); });
    }
    if (line) {
        dropped_.index = *line;
        dropped_.scrollToIndex();
        invalidate();
    }
    return true;  // an open list takes every other key
}

void DriveListBox::mouseWhileDropped(const MouseEvent& ev) {
    using K = MouseEvent::Kind;
    const Rect drop = dropRect();
    if (!drop.contains(ev.row, ev.col)) {
        // A press anywhere else closes the list, on the drive list itself too.
        if (ev.kind == K::press) {
            closeUp();
        }
        return;
    }
    const int row = ev.row - drop.row, col = ev.col - drop.col;
    const bool onBar = scrollBarNeeded(dropped_) && col == drop.width - 1;
    if (ev.kind == K::release && !onBar) {
        const int line = dropped_.lineAt(row);
        if (line >= 0) {
            closeUp();
            choose(line);
        }
        return;
    }
    const ListPage::Pointed pointed = dropped_.mouse(ev, row, col, drop.width);
    if (pointed.kind == ListPage::Pointed::Kind::press) {
        dropped_.index = pointed.line;
    }
    invalidate();
}

void DriveListBox::paint(Canvas& canvas, const ScreenSettings& look) const {
    int fg = enabled() ? foreColor() : look[Setting::disabledFg], bg = backColor();
    if (hasFocus() && window().visible()) {
        std::swap(fg, bg);
    }
    const int width = std::max(0, canvas.width() - 1);
    canvas.fill({0, 0, 1, width}, U' ', fg, bg);
    const std::string shown = Text();
    canvas.text(0, 0, std::string_view(shown).substr(0, std::min<std::size_t>(shown.size(), width)),
                fg, bg);
    canvas.put(0, width, glyph::arrowDown, look[Setting::scrollbarFg], look[Setting::scrollbarBg]);
}

void DriveListBox::paintDropped(Screen& screen, const ScreenSettings& look) const {
    const Rect drop = dropRect();
    Canvas box(screen, drop);
    const bool bar = scrollBarNeeded(dropped_);
    const int width = drop.width - (bar ? 1 : 0);
    for (int r = 0; r < drop.height; ++r) {
        const int line = dropped_.lineAt(r);
        int fg = foreColor(), bg = backColor();
        if (line >= 0 && line == dropped_.index) {
            std::swap(fg, bg);
        }
        box.fill({r, 0, 1, width}, U' ', fg, bg);
        if (line >= 0) {
            std::string_view text = itemText(line);
            box.text(r, 0, text.substr(0, std::min<std::size_t>(text.size(), width)), fg, bg);
        }
    }
    if (bar) {
        paintScrollBar(box, width, dropped_, look);
    }
}

void DriveListBox::DropDown::paint(Screen& screen, const ScreenSettings& look) const {
    list_.paintDropped(screen, look);
}

bool DriveListBox::DropDown::handleKey(Key key) {
    return list_.keyWhileDropped(key);
}

bool DriveListBox::DropDown::handleMouse(const MouseEvent& ev) {
    list_.mouseWhileDropped(ev);
    return true;
}

void DriveListBox::DropDown::closed() {
    list_.invalidate();
}

}  // namespace ui
