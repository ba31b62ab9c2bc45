// The headers file of an import over any bytes: parsed as the import parses it, every row read,
// found again by its own name, and made into a file's header as the import makes one. A file
// refused is a reason; beyond that a row's name is unpadded, rowsNamed finds the row under it,
// a row without a fault has every cell its first line names, and a header made of it is a
// record of 107 bytes with the file's own name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "catalog/DateForm.h"
#include "cli/HeadersFile.h"
#include "cli/ImportHeaders.h"
#include "dos/FileSystem.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto parsed = cli::HeadersFile::Parse(bytes);
    if (const std::string* reason = std::get_if<std::string>(&parsed)) {
        require(!reason->empty());
        return 0;
    }
    const cli::HeadersFile& file = std::get<cli::HeadersFile>(parsed);
    require(file.names(catalog::Field::fileName));
    // No datform.idx: the date form is year-month-day.
    const catalog::DateForm dates(dos::FileSystem(dos::DriveMap{}, "/nonexistent"));
    std::size_t line = 0;
    for (std::size_t i = 0; i < file.rowCount(); ++i) {
        const cli::HeadersRow row = file.row(i);
        require(row.line > line);
        line = row.line;
        require(row.name.empty() || (row.name.front() != ' ' && row.name.back() != ' '));
        const std::vector<std::size_t> named = file.rowsNamed(row.name);
        require(std::find(named.begin(), named.end(), i) != named.end());
        if (row.fault) {
            continue;
        }
        for (const catalog::FieldLayout& layout : catalog::kFields) {
            require(row.cells[static_cast<std::size_t>(layout.field)].has_value() ==
                    file.names(layout.field));
        }
        const auto made =
            cli::MakeHeader(cli::SourceFacts{"TETRIS.C", "/* a comment */\n", 0}, &row, {}, dates);
        if (const auto* header = std::get_if<cli::MadeHeader>(&made)) {
            require(header->record.toBytes().size() == catalog::kRecordSize);
            require(header->record.fileName == catalog::FitField("TETRIS.C", 12));
        } else {
            require(!std::get<std::string>(made).empty());
        }
    }
    return 0;
}
