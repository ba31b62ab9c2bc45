#include "catalog/NumberForm.h"

namespace catalog {

std::string NumberForm(long n) {
    // to_string already writes the minus sign where the blank would stand.
    return (n < 0 ? "" : " ") + std::to_string(n) + " ";
}

}  // namespace catalog
