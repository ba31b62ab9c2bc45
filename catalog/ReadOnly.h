#pragma once

#include <string_view>

#include "dos/FileSystem.h"

namespace catalog {

// A catalogue whose directory this user may not write (a team's reference catalogue that others
// keep) is listed, searched, viewed and extracted from, never changed: add, edit and remove say
// so before anything is asked or typed.
[[nodiscard]] inline bool ReadOnlyForUser(const dos::FileSystem& fs) {
    return !fs.mayChange(".");
}

inline constexpr std::string_view kReadOnlyText = "The catalogue is read-only for this user.";

}  // namespace catalog
