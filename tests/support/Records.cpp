/*
 * Makes header bytes for tests through the program's own CatalogueRecord, so the field widths and
 * their layout come from its toBytes() and are not repeated here.
 */
#include "tests/support/Records.h"

#include "catalog/CatalogueRecord.h"
#include "codepage/CodePage852.h"

namespace support {

std::string Record852(const std::string& description, const std::string& author,
                      const std::string& name, const std::string& date, const std::string& language,
                      const std::string& origin) {
    using ui::cp852::text;
    return catalog::CatalogueRecord{text(description), text(author),   text(name),
                                    text(date),        text(language), text(origin)}
        .toBytes();
}

}  // namespace support
