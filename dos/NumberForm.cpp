#include "dos/NumberForm.h"

namespace dos {

std::string NumberForm(long n) {
    // to_string already writes the minus sign where the blank would stand.
    return (n < 0 ? "" : " ") + std::to_string(n) + " ";
}

}  // namespace dos
