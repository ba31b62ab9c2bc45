/*
 * Converts a header between six texts and its stored bytes, and builds and reads the lines of the
 * files window. The layout table drives reading, writing and fitting alike, with FitField giving
 * each text its stored width, so a change of layout belongs in that table.
 */
#include "catalog/CatalogueRecord.h"

#include <utility>

namespace catalog {

namespace {

[[nodiscard]] std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // An all-blank text ends here, because the subtraction below needs a real first position. Only
    // spaces count as blanks, so a NUL byte stays.
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string FitField(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

CatalogueRecord CatalogueRecord::fromBytes(std::string_view bytes) {
    CatalogueRecord record;
    for (const FieldLayout& layout : kFields) {
        // substr throws when its start lies beyond the end, hence the test; a field cut short is
        // padded. With 60 bytes, the file name gets bytes 55 to 59 and 7 blanks, and the date is
        // all blank.
        const std::string_view stored = layout.offset < bytes.size()
                                            ? bytes.substr(layout.offset, layout.width)
                                            : std::string_view{};
        record.field(layout.field) = FitField(stored, layout.width);
    }
    return record;
}

const std::string& CatalogueRecord::field(Field f) const {
    switch (f) {
        case Field::description:
            return description;
        case Field::author:
            return author;
        case Field::fileName:
            return fileName;
        case Field::date:
            return date;
        case Field::language:
            return language;
        case Field::origin:
            // Leaves the switch so that the function still returns a reference for a value outside
            // the enumeration.
            break;
    }
    return origin;
}

std::string& CatalogueRecord::field(Field f) {
    // Casting const away is allowed here because this overload runs only on a non-const record.
    return const_cast<std::string&>(std::as_const(*this).field(f));
}

std::string CatalogueRecord::toBytes() const {
    std::string bytes;
    bytes.reserve(kRecordSize);
    for (const FieldLayout& layout : kFields) {
        bytes += FitField(field(layout.field), layout.width);
    }
    return bytes;
}

CatalogueRecord CatalogueRecord::fitted() const {
    CatalogueRecord record;
    for (const FieldLayout& layout : kFields) {
        record.field(layout.field) = FitField(field(layout.field), layout.width);
    }
    return record;
}

bool IsListedDeleted(const CatalogueRecord& record) {
    // A description "@@@@@@ old" is not deleted by this test, but is by IsLookupDeleted, which
    // searches the whole text.
    return TrimBlanks(record.description) == kDeletedMarker;
}

bool IsLookupDeleted(const CatalogueRecord& record) {
    return record.description.find(kDeletedMarker) != std::string::npos;
}

CatalogueRecord MakeDeleted(const CatalogueRecord& record) {
    const std::string marker(kDeletedMarker);
    // The values follow the order in which the members are declared, so the file name must stay
    // third. Fitting then pads the description's marker with 24 blanks, which IsListedDeleted
    // trims off again.
    CatalogueRecord deleted{marker, marker, record.fileName, marker, marker, marker};
    return deleted.fitted();
}

std::string EntryLine(const CatalogueRecord& record) {
    std::string line;
    line.reserve(kEntryLineWidth);
    line += FitField(record.description, fieldLayout(Field::description).width);
    line += "     ";
    line += FitField(record.author, fieldLayout(Field::author).width);
    line += "    ";
    line += FitField(record.fileName, fieldLayout(Field::fileName).width);
    return line;
}

std::string EntryFileName(std::string_view entryLine) {
    const std::size_t width = fieldLayout(Field::fileName).width;
    // For a full line of 76 characters the cut starts at 64, which is 30 + 5 + 25 + 4.
    return std::string(entryLine.size() > width ? entryLine.substr(entryLine.size() - width)
                                                : entryLine);
}

}  // namespace catalog
