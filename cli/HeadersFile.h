#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "catalog/CatalogueRecord.h"

// A headers file: the headers of many files as tab-separated text in UTF-8, a first line
// naming the columns, then a row a file. The columns are those `morak list GROUP` prints, so that
// what an export writes imports as it stands. It is outside input: anything may be in it.
namespace cli {

// The column names of the first line, in record order, matched without regard to case.
inline constexpr std::array<std::string_view, 6> kColumnNames = {
    "Description", "Author", "Filename", "Date", "Language", "Origin"};

// The first line an export writes, ending in a line feed.
[[nodiscard]] std::string HeadersLine();

// A row of a headers file, its cells as they stand in the file (UTF-8, not yet checked).
struct HeadersRow {
    std::size_t line = 0;   // from 1, as an editor counts
    std::string_view name;  // the file-name cell, without blanks around it
    // The cell of each field whose column the first line names, in record order.
    std::array<std::optional<std::string_view>, 6> cells;
    // Why the row cannot be taken: another number of cells than the first line names, or
    // bytes that are not UTF-8.
    std::optional<std::string> fault;
};

class HeadersFile {
public:
    // construction
    // The file's bytes read: nothing but the reason (for "HEADERS: reason") when its first line
    // does not name the columns (an unknown or doubled column, no file-name column, not UTF-8).
    [[nodiscard]] static std::variant<HeadersFile, std::string> Parse(std::string bytes);

    // queries
    // Whether the first line names the column of a field.
    [[nodiscard]] bool names(catalog::Field field) const;
    [[nodiscard]] std::size_t rowCount() const { return rows_.size(); }
    [[nodiscard]] HeadersRow row(std::size_t index) const;
    // The rows whose file name is that name, without regard to case, in file order.
    [[nodiscard]] std::vector<std::size_t> rowsNamed(std::string_view name) const;

private:
    HeadersFile() = default;

    struct Line {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t number;
        std::uint32_t nameOffset;  // its file-name cell without the blanks around it
        std::uint32_t nameLength;
    };

    [[nodiscard]] std::string_view text(const Line& line) const {
        return std::string_view(bytes_).substr(line.offset, line.length);
    }
    [[nodiscard]] HeadersRow row(const Line& line) const;

    std::string bytes_;
    std::array<std::optional<std::size_t>, 6> columnOf_{};  // a field's column
    std::size_t columns_ = 0;
    std::vector<Line> rows_;
    [[nodiscard]] std::string_view nameOf(std::uint32_t row) const {
        return std::string_view(bytes_).substr(rows_[row].nameOffset, rows_[row].nameLength);
    }
    std::vector<std::uint32_t> byName_;  // the rows in the order of their names, without case
};

}  // namespace cli
