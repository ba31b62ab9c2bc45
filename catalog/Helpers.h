#pragma once

#include <filesystem>
#include <string_view>

namespace catalog {

// MORAK's own helpers: the archivers pkzip, pkunzip and ukaz of its installation, in one
// directory (libexec/morak beside the running program's bin/). Every archiver run of the
// catalogue runs one of them by its path: nothing in the catalogue directory, on drive C: or on
// the host PATH ever runs in their place. The links C:\PKZIP.EXE and C:\PKUNZIP.EXE are only
// what the start looks for.
struct Helpers {
    std::filesystem::path dir;

    // The helper that a command line's program word names ("pkzip", "PKUNZIP", "Ukaz"): the
    // word in lower case, in dir.
    [[nodiscard]] std::filesystem::path program(std::string_view word) const;
};

}  // namespace catalog
