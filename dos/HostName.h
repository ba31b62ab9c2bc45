#pragma once

#include <string>
#include <string_view>

namespace dos {

// One name of a path as the two sides spell it: the DOS side in code page 852, the host side
// in UTF-8. A host name that 852 cannot hold keeps its host bytes, so every name a listing
// shows leads back to its entry.

[[nodiscard]] std::string hostNameOf(std::string_view dosName);
[[nodiscard]] std::string dosNameOf(std::string_view hostName);

// A DOS name folded to lower case (ASCII and the accented letters of 852), for comparing
// names without regard to case.
[[nodiscard]] std::string foldedName(std::string_view dosName);

// Whether a host directory entry is the DOS name whose folded form is given. Cheap for the
// plain ASCII names that make up most directories: no conversion, no allocation.
[[nodiscard]] bool hostEntryMatches(std::string_view hostName, std::string_view foldedDosName);

}  // namespace dos
