#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace catalog {

// The six header fields of a catalogued file, in their stored order.
enum class Field { description, author, fileName, date, language, origin };

struct FieldLayout {
    Field field;
    std::size_t offset;
    std::size_t width;
};

inline constexpr std::size_t kRecordSize = 107;

inline constexpr std::array<FieldLayout, 6> kFields = {{
    {Field::description, 0, 30},
    {Field::author, 30, 25},
    {Field::fileName, 55, 12},
    {Field::date, 67, 10},
    {Field::language, 77, 10},
    {Field::origin, 87, 20},
}};

[[nodiscard]] constexpr const FieldLayout& fieldLayout(Field field) {
    return kFields[static_cast<std::size_t>(field)];
}

// What a deleted record carries in every field but the file name. A removed entry keeps its
// slot and its file name for good.
inline constexpr std::string_view kDeletedMarker = "@@@@@@";

// The text cut or blank-padded to width, as a field stores it.
[[nodiscard]] std::string FitField(std::string_view text, std::size_t width);

// One header: six texts of code page 852 bytes. Records read from a file hold every field at
// its full width, trailing blanks included; texts set by hand may be shorter or longer and are
// fitted when the record is stored. Every byte is kept as it is, NUL bytes too.
struct CatalogueRecord {
    std::string description;
    std::string author;
    std::string fileName;
    std::string date;
    std::string language;
    std::string origin;

    // construction
    // The six fields of 107 stored bytes; a shorter input reads as if blank-padded.
    [[nodiscard]] static CatalogueRecord fromBytes(std::string_view bytes);

    // queries
    [[nodiscard]] const std::string& field(Field f) const;
    [[nodiscard]] std::string& field(Field f);
    // The 107 stored bytes: each field fitted to its width.
    [[nodiscard]] std::string toBytes() const;
    // The same record with every field fitted to its width.
    [[nodiscard]] CatalogueRecord fitted() const;

    friend bool operator==(const CatalogueRecord&, const CatalogueRecord&) = default;
};

// The files window leaves out a record whose description, without its leading and trailing
// blanks, is the marker alone.
[[nodiscard]] bool IsListedDeleted(const CatalogueRecord& record);

// Edit, remove and view skip a record whose description holds the marker anywhere.
[[nodiscard]] bool IsLookupDeleted(const CatalogueRecord& record);

// The form remove writes: the marker in every field but the file name, which stays as stored.
[[nodiscard]] CatalogueRecord MakeDeleted(const CatalogueRecord& record);

// A line of the files window: description, 5 blanks, author, 4 blanks, file name, each at its
// stored width (76 characters). The last 12 characters are the record's file-name field.
[[nodiscard]] std::string EntryLine(const CatalogueRecord& record);

inline constexpr std::size_t kEntryLineWidth = 76;

// The entry's file-name field: the last 12 characters of an entry line (the line itself when
// shorter, the empty text when nothing is selected).
[[nodiscard]] std::string EntryFileName(std::string_view entryLine);

}  // namespace catalog
