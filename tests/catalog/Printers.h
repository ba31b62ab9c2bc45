/*
 * Gives GoogleTest readable output for catalogue structs; it finds PrintTo by argument-dependent
 * lookup, so the overloads have to stay in the namespace of the types they print.
 */
#pragma once

#include <ostream>

#include "catalog/CatalogueRecord.h"
#include "catalog/GroupTable.h"

// Readable failure messages for the catalogue's plain structs.
namespace catalog {

inline void PrintTo(const GroupFiles& files, std::ostream* os) {
    *os << "{\"" << files.recordFile << "\", \"" << files.counterFile << "\", \"" << files.baseName
        << "\"}";
}

inline void PrintTo(const CatalogueRecord& record, std::ostream* os) {
    *os << "{";
    for (const FieldLayout& layout : kFields) {
        *os << (layout.offset == 0 ? "" : ", ") << '"' << record.field(layout.field) << '"';
    }
    *os << "}";
}

}  // namespace catalog
