#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "catalog/CatalogueRecord.h"
#include "catalog/DateForm.h"
#include "cli/HeadersFile.h"

// The header an import gives a file: from its row of the headers file, else from the options,
// else from the file itself.
namespace cli {

// A field as a file's header holds it: fitted to its width, and whether anything but blanks was
// cut off to fit.
struct FieldText852 {
    std::string text;
    bool cut = false;
};

// The fields the options give every file, in record order; each maybe left out.
using OptionFields = std::array<std::optional<FieldText852>, catalog::kFields.size()>;

// What a file is, for its header: its name, the beginning of its bytes and when it last changed.
struct SourceFacts {
    std::string_view name;
    std::string_view head;
    std::time_t modified = 0;
};

// A header made, and which fields had to be cut to their width.
struct MadeHeader {
    catalog::CatalogueRecord record;  // every field fitted
    unsigned cut = 0;                 // a bit for each Field cut, 1 << field

    // "description cut to 30 characters; origin cut to 20 characters", or "".
    [[nodiscard]] std::string cutText() const;
};

// The header of a file, each field taken from the first of: the cell of its row whose column
// the headers file names, the option, what the file says (the description its first comment
// line, the language its extension, the date its modification time in the catalogue's date
// form). A text the header screen could not hold is cut to its field's width; one that holds a
// character code page 852 cannot hold, a control character, or (a description) the mark of a
// removed entry refuses the file: the reason, then.
[[nodiscard]] std::variant<MadeHeader, std::string> MakeHeader(const SourceFacts& file,
                                                               const HeadersRow* row,
                                                               const OptionFields& options,
                                                               const catalog::DateForm& dates);

// The text of a cell or a comment as a field holds it, cut to width characters, or why not:
// the first character code page 852 cannot hold, or a control character, among those kept.
// Bytes that are not UTF-8 (a comment in a file of another code page) are taken as code page
// 852, as the viewers show them. A tab is a blank.
[[nodiscard]] std::variant<FieldText852, std::string> ToField(std::string_view text,
                                                              std::size_t width);

}  // namespace cli
