#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>

#include "archivers/ZipLayout.h"

namespace archivers {

// What an extracted file takes from its member, as unzip restores it: its modification time and
// its executable bits, nothing else (no owner, no set-id, sticky or write bits).

// The member's modification time: the extended-timestamp field's (the local header's, else the
// record's), else its DOS time read as local time, as DOS unzippers read it; nullopt for a DOS
// time that names no time.
[[nodiscard]] std::optional<std::time_t> modificationTime(const MemberRecord& record,
                                                          Bytes localExtra);

// The mode an extracted file is created with, before the umask: 0644, with the executable bits
// of the member's Unix mode where the record holds one (made on Unix, a regular file).
[[nodiscard]] mode_t extractedMode(const MemberRecord& record);

}  // namespace archivers
