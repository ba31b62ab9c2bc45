#pragma once

#include <string>
#include <string_view>

#include "catalog/GroupTable.h"
#include "cli/Command.h"

namespace cli {

// The group a command line names: by its display name or its base name, without regard to
// case ("GAMES", "hry", "date & time"); nullptr for a name no group has.
[[nodiscard]] const catalog::Group* FindGroup(std::string_view name);

// The group a command's argument names, or nullptr after saying that there is none.
[[nodiscard]] const catalog::Group* GroupArgument(const std::string& name, const Context& context);

}  // namespace cli
