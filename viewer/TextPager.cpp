#include "viewer/TextPager.h"

#include <algorithm>
#include <cstdint>

#include "dos/DosError.h"
#include "dos/NumberForm.h"
#include "viewer/PageRow.h"
#include "viewer/ViewerTexts.h"

namespace viewer {

namespace {

constexpr int kMostColumn = 32767;

// The furthest view begins at column 32767 and shows 80 characters; at four bytes a character
// (and room for a few marks) nothing of a line beyond this many bytes can ever be shown.
constexpr std::size_t kLineWindow = 4 * (kMostColumn - 1 + kRowCells) + 4 * 32;

// A page up to this many bytes is read in one piece; a page of longer lines is read line by
// line, each up to the window, so no line can make a page cost more than its window.
constexpr std::int64_t kOneReadPage = 256 * 1024;

void place(std::string& line, int column, std::string_view text) {
    const auto at = static_cast<std::size_t>(column - 1);
    line.replace(at, std::min(text.size(), line.size() - at), text.substr(0, line.size() - at));
}

}  // namespace

std::string statusLine(int topLine, int pageHeight, int lineCount) {
    std::string line(kRowCells, ' ');
    place(line, 1, " Lines:");
    place(line, 28, texts::credit);
    place(line, 65, "Top line: ");
    place(line, 8, dos::NumberForm(topLine + pageHeight - 1) + "/" + dos::NumberForm(lineCount));
    place(line, 74, dos::NumberForm(topLine));
    return line;
}

TextPager::TextPager(const dos::FileSystem& fs, std::string_view fileName, PagerLayout layout)
    : file_(fs, fileName), index_(IndexFile(file_)), layout_(layout) {}

void TextPager::readPage(int lines) {
    slices_.resize(static_cast<std::size_t>(lines));
    const std::int64_t from = index_.lineStart(topLine_);
    const std::int64_t to = index_.lineStop(topLine_ + lines - 1);
    if (to - from <= kOneReadPage) {
        readInOnePiece(from, to);
    } else {
        readLineByLine();
    }
    for (int i = 0; i < lines; ++i) {
        Slice& slice = slices_[i];
        slice.cut = lineBytes(i) > kLineWindow;
        if (slice.cut) {
            slice.length = std::min(slice.length, kLineWindow);
            continue;
        }
        const std::string_view line(page_.data() + slice.offset, slice.length);
        if (line.ends_with("\r\n")) {
            slice.length -= 2;
        } else if (line.ends_with('\n') || line.ends_with('\r')) {
            slice.length -= 1;
        }
    }
}

std::size_t TextPager::lineBytes(int i) const {
    const int n = topLine_ + i;
    return static_cast<std::size_t>(index_.lineStop(n) - index_.lineStart(n));
}

void TextPager::readInOnePiece(std::int64_t from, std::int64_t to) {
    page_.resize(static_cast<std::size_t>(to - from));
    // A file that has become shorter since it was indexed gives fewer bytes.
    const std::size_t got = file_.readAt(from, page_.data(), page_.size());
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        const int n = topLine_ + static_cast<int>(i);
        slices_[i].offset = std::min(static_cast<std::size_t>(index_.lineStart(n) - from), got);
        slices_[i].length = std::min(lineBytes(static_cast<int>(i)), got - slices_[i].offset);
    }
}

void TextPager::readLineByLine() {
    std::size_t size = 0;
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        slices_[i].offset = size;
        size += std::min(lineBytes(static_cast<int>(i)), kLineWindow);
    }
    page_.resize(size);
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        const int n = topLine_ + static_cast<int>(i);
        slices_[i].length = file_.readAt(index_.lineStart(n), page_.data() + slices_[i].offset,
                                         std::min(lineBytes(static_cast<int>(i)), kLineWindow));
    }
}

void TextPager::drawPage(ui::Screen& screen) {
    if (lineCount() == 0) {
        throw dos::DosError(dos::ErrorCode::BadRecordNumber);  // no line to put on top
    }
    const int height = layout_.pageHeight;
    const int lines = std::min(height, lineCount() - topLine_ + 1);
    readPage(lines);
    screen.color(0, 7);
    screen.showCursor(false);
    for (int r = 0; r < height; ++r) {
        std::string_view line;
        bool cut = false;
        if (r < lines) {
            line = std::string_view(page_.data() + slices_[r].offset, slices_[r].length);
            cut = slices_[r].cut;
        }
        MakeRow(line, cut, leftColumn_, row_);
        screen.locate(layout_.firstTextRow + r, 1);
        screen.printUnicode(row_);
    }
}

void TextPager::drawStatus(ui::Screen& screen) const {
    screen.color(1, 2);
    screen.locate(layout_.statusRow, 1);
    screen.print(statusLine(topLine_, layout_.pageHeight, lineCount()));
}

bool TextPager::handleKey(ui::Key key) {
    if (key == ui::Key::esc) {
        done_ = true;
        return false;
    }
    if (key == ui::Key::left || key == ui::Key::right) {
        return moveSideways(key == ui::Key::right);
    }
    return moveTopLine(key);
}

bool TextPager::moveSideways(bool right) {
    if (right) {
        if (leftColumn_ == kMostColumn) {
            throw dos::DosError(dos::ErrorCode::Overflow);
        }
        ++leftColumn_;
        return true;
    }
    if (leftColumn_ == 1) {
        return false;
    }
    --leftColumn_;
    return true;
}

bool TextPager::moveTopLine(ui::Key key) {
    const int height = layout_.pageHeight;
    const int count = lineCount();
    const int before = topLine_;
    if (key == ui::Key::up) {
        topLine_ = std::max(1, topLine_ - 1);
        return topLine_ != before;
    }
    if (key == ui::Key::down) {
        if (topLine_ + height <= count) {
            ++topLine_;  // the new last row still holds a line
        }
        return topLine_ != before;
    }
    if (key == ui::Key::end) {
        topLine_ = std::max(1, count - height + 1);
        return count - height + 1 >= 1;  // a file that fits on one page is not drawn again
    }
    // PgUp, PgDn and Home draw the page again even when it stays where it is.
    if (key == ui::Key::pgUp) {
        topLine_ = std::max(1, topLine_ - height);
    } else if (key == ui::Key::pgDn) {
        topLine_ += height;
        if (topLine_ > count) {
            topLine_ = std::max(1, count - height + 1);
        }
    } else if (key == ui::Key::home) {
        topLine_ = 1;
    } else {
        return false;  // no meaning here
    }
    return true;
}

void runPager(ui::Console& console, TextPager& pager,
              const std::function<void(ui::Screen&)>& ownRows) {
    ui::Screen& screen = console.screen();
    for (;;) {
        pager.drawPage(screen);
        if (ownRows) {
            ownRows(screen);
        }
        pager.drawStatus(screen);
        while (!pager.handleKey(console.readKey(ui::Console::Wheel::asArrows))) {
            if (pager.done()) {
                return;
            }
        }
    }
}

}  // namespace viewer
