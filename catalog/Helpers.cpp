/*
 * Turns a command's program word into a path under dir, lowering only A to Z: "PKUNZIP" gives
 * dir/pkunzip.
 */
#include "catalog/Helpers.h"

#include <string>

namespace catalog {

std::filesystem::path Helpers::program(std::string_view word) const {
    std::string name(word);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return dir / name;
}

}  // namespace catalog
