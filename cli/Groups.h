#pragma once

#include <string>
#include <string_view>

#include "catalog/GroupTable.h"
#include "cli/Command.h"

namespace cli {

// The group a command line names: by its display name or its base name, without regard to
// case ("GAMES", "hry", "date & time"); nullptr for a name no group has.
[[nodiscard]] const catalog::Group* FindGroup(std::string_view name);

// The group a command's argument names, or nullptr after saying that there is none (the
// command then ends with kNoSuch).
[[nodiscard]] const catalog::Group* GroupArgument(const std::string& name, const Context& context);

// "GAMES holds no file tetris.c", of a FILE as typed.
void SayNoSuchFile(const catalog::Group& group, std::string_view typed, const Context& context);

// A FILE as an archive's member names are matched against it: in UTF-8, as names with other
// letters than ASCII are stored in archives today, or as typed when it is not valid in the
// locale's character set (bytes of an old archive's code page).
[[nodiscard]] std::string MemberArgument(const std::string& typed, const Context& context);

}  // namespace cli
