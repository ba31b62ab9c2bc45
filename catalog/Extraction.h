#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/FileSystem.h"

namespace catalog {

// Whether the destination directory holds a file of that name already, without regard to case:
// a file, a link or a FIFO, which the unzipper would replace alike. A directory of that name is
// no file: nothing asks about it, and the extraction then fails. A directory that cannot be
// read throws its failure.
[[nodiscard]] bool DestinationHolds(const dos::FileSystem& fs, std::string_view dir,
                                    std::string_view name);
// The name of that file as the directory spells it ("Dup.c" for DUP.C), or nothing.
[[nodiscard]] std::optional<std::string> DestinationFile(const dos::FileSystem& fs,
                                                         std::string_view dir,
                                                         std::string_view name);

}  // namespace catalog
