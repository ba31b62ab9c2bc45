#pragma once

#include <string_view>

#include "catalog/GroupTable.h"

namespace cli {

// The group a command line names: by its display name or its base name, without regard to
// case ("GAMES", "hry", "date & time"); nullptr for a name no group has.
[[nodiscard]] const catalog::Group* FindGroup(std::string_view name);

}  // namespace cli
