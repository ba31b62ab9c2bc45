#pragma once

#include <string>

namespace support {

// The host's PATH (or the usual one where it is unset) less every directory that holds a
// program the DOS machine would take for one of its archivers: pkzip, pkunzip or ukaz in any
// letter case, bare or with .COM or .EXE. A MORAK installed on the host, or anything else of
// those names, is then never what a test runs: its archivers come from the build tree.
[[nodiscard]] std::string PathWithoutArchivers();

// Sets PATH so for this process and every program it starts.
void KeepArchiversOffThePath();

}  // namespace support
