#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "catalog/Helpers.h"
#include "cli/Command.h"
#include "dos/FileSystem.h"
#include "store/CatalogueCheck.h"

namespace cli {

// The archivers a command runs, as the start of MORAK looks for them: the links in the root of
// drive C, which must lead to a program; and MORAK's own helper, which is what runs.
enum class Archiver { pkzip, pkunzip, ukaz };

// Whether the archivers a command runs are there; false, after saying which is missing, when one
// is not: the command then does nothing (kNotDone).
[[nodiscard]] bool ArchiversPresent(std::initializer_list<Archiver> archivers,
                                    const Context& context);

// Each archiver that is missing, as the check says it: what MORAK cannot do without it.
[[nodiscard]] std::vector<store::Problem> CheckArchivers(const dos::FileSystem& fs,
                                                         const catalog::Helpers& helpers);

}  // namespace cli
