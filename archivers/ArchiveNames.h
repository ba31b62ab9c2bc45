#pragma once

#include <string>
#include <string_view>

#include "dos/NameCase.h"

namespace archivers {

// The archive an argument names: "HRY" is "HRY.ZIP", a name whose last component already has
// an extension ("HRY.OLD", "/tmp/a.zip") stays as it is.
[[nodiscard]] std::string withDefaultExtension(std::string_view archive);

// A member's file name: what follows its last '/' or '\'.
[[nodiscard]] std::string_view bareName(std::string_view member);

// Whether a bare name may become a file of its own in a directory: not empty, not "." or "..",
// no control byte (0 to 31, 127) and no path separator.
[[nodiscard]] bool isSafeFileName(std::string_view name);

// Member names compare as DOS compares file names: ASCII letters without regard to case,
// every other byte as it is; the catalogue's duplicate check compares by the same function.
using dos::sameName;

// The bytes as a terminal may safely be shown them: printable ASCII and well-formed UTF-8 as
// they are ("größe.c"), control characters (C0, DEL and C1, the last also when well formed)
// and every byte of no well-formed sequence as \xNN, so that a name can never send a control
// sequence.
[[nodiscard]] std::string escaped(std::string_view bytes);

}  // namespace archivers
