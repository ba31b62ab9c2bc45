#include "viewer/PageRow.h"

#include <cstdint>

#include "codepage/CodePage852.h"
#include "codepage/Utf8.h"
#include "ui/screen/CharClass.h"

namespace viewer {

namespace {

[[nodiscard]] char32_t blankForFormFeedOrTab(char32_t c) {
    return c == U'\f' || c == U'\t' ? U' ' : c;
}

// Whether the line is UTF-8 throughout; a cut line may end in the first bytes of a character.
[[nodiscard]] bool isUtf8Line(std::string_view line, bool cut) {
    std::size_t i = 0;
    while (i < line.size() && static_cast<unsigned char>(line[i]) < 0x80) {
        ++i;
    }
    while (i < line.size()) {
        if (static_cast<unsigned char>(line[i]) < 0x80) {
            ++i;
            continue;
        }
        const ui::utf8::Decoded d = ui::utf8::decodeFirst(line.substr(i));
        if (d.status == ui::utf8::Status::incomplete) {
            return cut;
        }
        if (d.status != ui::utf8::Status::ok) {
            return false;
        }
        i += d.length;
    }
    return true;
}

// Lays characters into the cells of one row, after skipping the columns left of the view.
class RowLayout {
public:
    RowLayout(int leftColumn, std::u32string& out) : skip_(leftColumn - 1), out_(out) {
        out_.clear();
    }

    // false once the row can take no more characters.
    bool add(char32_t c) {
        c = blankForFormFeedOrTab(c);
        const int width = c >= 0x20 && c < 0x7F ? 1 : ui::cellWidth(c);  // most text is ASCII
        if (width == 0 && skippedLast_) {
            return true;  // a mark of a character left of the view
        }
        if (skip_ > 0) {
            --skip_;
            skippedLast_ = true;
            return true;
        }
        skippedLast_ = false;
        if (width == 0) {
            // joins the character before it, or a blank of its own at the start of the row
            if (cells_ == 0) {
                cells_ = 1;
            }
            out_ += c;
            return true;
        }
        if (cells_ + width > kRowCells) {
            if (cells_ < kRowCells) {
                out_ += U' ';  // a wide character that does not fit in the last cell
                cells_ = kRowCells;
            }
            return false;
        }
        out_ += c;
        cells_ += width;
        return true;
    }

    void pad() { out_.append(static_cast<std::size_t>(kRowCells - cells_), U' '); }

private:
    int skip_;
    int cells_ = 0;
    bool skippedLast_ = false;
    std::u32string& out_;
};

void layUtf8(std::string_view line, RowLayout& row) {
    std::size_t i = 0;
    while (i < line.size()) {
        const auto b = static_cast<unsigned char>(line[i]);
        char32_t c = b;
        std::size_t length = 1;
        if (b >= 0x80) {
            const ui::utf8::Decoded d = ui::utf8::decodeFirst(line.substr(i));
            if (d.status != ui::utf8::Status::ok) {
                return;  // the first bytes of a character where the line was cut
            }
            c = d.codePoint;
            length = d.length;
        }
        if (!row.add(c)) {
            return;
        }
        i += length;
    }
}

void layCodePage852(std::string_view line, RowLayout& row) {
    for (char b : line) {
        if (!row.add(ui::cp852::toUnicode(static_cast<std::uint8_t>(b)))) {
            return;
        }
    }
}

}  // namespace

void MakeRow(std::string_view line, bool cut, int leftColumn, std::u32string& out) {
    if (isUtf8Line(line, cut)) {
        RowLayout row(leftColumn, out);
        layUtf8(line, row);
        row.pad();
        return;
    }
    // Every character of code page 852 takes one cell: the bytes left of the view go at once.
    RowLayout row(1, out);
    const auto skipped = static_cast<std::size_t>(leftColumn - 1);
    layCodePage852(skipped < line.size() ? line.substr(skipped) : std::string_view(), row);
    row.pad();
}

}  // namespace viewer
