/*
 * Parse makes one pass over the text: the first line fills columnOf_, and each later line that is
 * not empty becomes a Line of offsets into bytes_. Cells are not stored; row() cuts them afresh,
 * and the views it returns hold only while this object stays alive and unmoved. A bad first line
 * fails the whole parse, whereas a bad row is kept and carries its fault when asked for. byName_
 * indexes the rows by name for the binary search in rowsNamed.
 */
#include "cli/HeadersFile.h"

#include <algorithm>

#include "codepage/Utf8.h"
#include "dos/NameCase.h"

namespace cli {

namespace {

// A cell's text without the blanks around it, as a name or a column is meant.
[[nodiscard]] std::string_view Unpadded(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank was found above, so the second search succeeds too: " a b " gives first 1, last
    // 3 and a length of 3.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of a line, at its tabs.
[[nodiscard]] std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (;;) {
        const std::size_t tab = line.find('\t');
        // Without a tab this takes the whole rest, so n tabs give n + 1 cells: "a\t" is "a" and an
        // empty cell, and an empty line is one empty cell.
        cells.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return cells;
        }
        line.remove_prefix(tab + 1);
    }
}

// The field a column name names: the header screen's labels, "File name" too.
[[nodiscard]] std::optional<std::size_t> ColumnNamed(std::string_view name) {
    if (dos::sameName(name, "File name")) {
        return static_cast<std::size_t>(catalog::Field::fileName);
    }
    // The position in kColumnNames serves as the catalog::Field value, so both must keep the same
    // order.
    for (std::size_t i = 0; i < kColumnNames.size(); ++i) {
        if (dos::sameName(name, kColumnNames[i])) {
            return i;
        }
    }
    return std::nullopt;
}

[[nodiscard]] std::string KnownColumns() {
    std::string known;
    for (std::size_t i = 0; i < kColumnNames.size(); ++i) {
        known += i == 0 ? "" : i + 1 == kColumnNames.size() ? " and " : ", ";
        known += kColumnNames[i];
    }
    return known;
}

}  // namespace

std::string HeadersLine() {
    std::string line;
    for (const std::string_view name : kColumnNames) {
        line += std::string(name) + (name == kColumnNames.back() ? "\n" : "\t");
    }
    return line;
}

std::variant<HeadersFile, std::string> HeadersFile::Parse(std::string bytes) {
    HeadersFile file;
    // The bytes move in before any view is taken, so that offsets are measured in the object's own
    // buffer.
    file.bytes_ = std::move(bytes);
    std::string_view rest = file.bytes_;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (rest.starts_with(kByteOrderMark)) {
        rest.remove_prefix(kByteOrderMark.size());
    }
    std::uint32_t number = 0;
    bool first = true;
    while (!rest.empty()) {
        // A last line without a line feed ends at the end of the text; the second min below then
        // keeps the prefix within range.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        // Counted from the start of bytes_, a byte order mark included. It has 32 bits, so the
        // text must stay below 4 GiB.
        const auto offset = static_cast<std::uint32_t>(rest.data() - file.bytes_.data());
        rest.remove_prefix(std::min(end + 1, rest.size()));
        ++number;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (first) {
            first = false;
            if (!ui::utf8::isValid(line)) {
                return std::string("its first line is not UTF-8");
            }
            const std::vector<std::string_view> names = Cells(line);
            for (std::size_t column = 0; column < names.size(); ++column) {
                const std::string_view name = Unpadded(names[column]);
                const std::optional<std::size_t> field = ColumnNamed(name);
                if (!field) {
                    return "its first line names a column '" + std::string(name) +
                           "', which is none of " + KnownColumns();
                }
                // "Filename" and "File name" are the same field, so naming both is refused here as
                // well.
                if (file.columnOf_[*field]) {
                    return "its first line names the column " + std::string(kColumnNames[*field]) +
                           " twice";
                }
                file.columnOf_[*field] = column;
            }
            file.columns_ = names.size();
            if (!file.names(catalog::Field::fileName)) {
                return std::string("its first line names no Filename column");
            }
            continue;
        }
        // Skipped lines still count in number, so messages match an editor; a line of blanks alone
        // is a row.
        if (line.empty()) {
            continue;
        }
        // The name's place is still unknown, and row() reads only the first three members.
        Line row{offset, static_cast<std::uint32_t>(line.size()), number, 0, 0};
        // A row too short to reach the file-name column has no name: an empty one at its start.
        const std::string_view name = file.row(row).name;
        // An empty name may be a view with no data pointer to subtract from, hence the line's own
        // offset.
        row.nameOffset =
            name.empty() ? offset : static_cast<std::uint32_t>(name.data() - file.bytes_.data());
        row.nameLength = static_cast<std::uint32_t>(name.size());
        file.byName_.push_back(static_cast<std::uint32_t>(file.rows_.size()));
        file.rows_.push_back(row);
    }
    if (first) {
        return std::string("it is empty: its first line must name the columns");
    }
    // Stability keeps rows of equal names in file order, which rowsNamed passes on.
    std::stable_sort(file.byName_.begin(), file.byName_.end(),
                     [&](std::uint32_t a, std::uint32_t b) {
                         return dos::nameBefore(file.nameOf(a), file.nameOf(b));
                     });
    return file;
}

bool HeadersFile::names(catalog::Field field) const {
    return columnOf_[static_cast<std::size_t>(field)].has_value();
}

// The index is not checked: it must be below rowCount().
HeadersRow HeadersFile::row(std::size_t index) const {
    return row(rows_[index]);
}

HeadersRow HeadersFile::row(const Line& line) const {
    HeadersRow row;
    row.line = line.number;
    const std::string_view bytes = text(line);
    const std::vector<std::string_view> cells = Cells(bytes);
    for (std::size_t field = 0; field < columnOf_.size(); ++field) {
        // A cell the row is too short to reach stays nullopt, unlike one that is present but
        // empty.
        if (columnOf_[field] && *columnOf_[field] < cells.size()) {
            row.cells[field] = cells[*columnOf_[field]];
        }
    }
    if (const auto& name = row.cells[static_cast<std::size_t>(catalog::Field::fileName)]) {
        row.name = Unpadded(*name);
    }
    // One fault is reported, the cell count first: with six columns named, a row of five cells is
    // refused before its bytes are looked at.
    if (cells.size() != columns_) {
        row.fault = "line " + std::to_string(line.number) + " of the headers file has " +
                    std::to_string(cells.size()) + (cells.size() == 1 ? " column" : " columns") +
                    ", its first line names " + std::to_string(columns_);
    } else if (!ui::utf8::isValid(bytes)) {
        row.fault = "line " + std::to_string(line.number) + " of the headers file is not UTF-8";
    }
    return row;
}

std::vector<std::size_t> HeadersFile::rowsNamed(std::string_view name) const {
    // Both searches need the order byName_ was sorted in. Rows b.c, a.c, B.C are indexed as 1, 0,
    // 2, so "b.c" finds rows 0 and 2; an unknown name gives an empty range.
    const auto from = std::lower_bound(
        byName_.begin(), byName_.end(), name,
        [&](std::uint32_t row, auto n) { return dos::nameBefore(nameOf(row), n); });
    const auto to = std::upper_bound(from, byName_.end(), name, [&](auto n, std::uint32_t row) {
        return dos::nameBefore(n, nameOf(row));
    });
    return std::vector<std::size_t>(from, to);
}

}  // namespace cli
