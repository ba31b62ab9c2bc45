#pragma once

#include <string>

namespace dos {

// How the system writes a number as text: a blank (a minus sign for a negative value), the
// decimal digits, a blank; 12 is " 12 ", -3 is "-3 ". The counter and settings files add CR LF,
// the viewers' status lines use it as it is.
[[nodiscard]] std::string NumberForm(long n);

}  // namespace dos
