#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "dos/FileSystem.h"

namespace shell {

// Where a new per-user installation comes from.
struct InstallationSource {
    std::filesystem::path files;      // a fresh catalogue's files (share/morak)
    std::filesystem::path archivers;  // the directory of pkzip, pkunzip and ukaz
};

// Where the program starts: its drives, the host directory that is its current directory, and
// the line that says where a new installation was made (empty when none was).
struct StartPlace {
    dos::DriveMap drives;
    std::filesystem::path hostCwd;
    std::string notice;
};

// The per-user installation cannot be made; what() is the one-line reason.
class InstallationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// With a drive mapping, or in a working directory that holds a catalogue (SKUPINY.CIT), the
// program works in the working directory under the drives as given. Otherwise it works in the
// per-user installation, C:\MORAK on the default drive C, which is made first when it is
// missing (in one step, so a start killed halfway leaves none). The links C:\PKZIP.EXE,
// C:\PKUNZIP.EXE and C:\UKAZ.EXE lead to the running program's archivers after every such
// start: one missing or dead is made, one MORAK made for another installation is pointed anew.
[[nodiscard]] StartPlace ChooseStartPlace(dos::DriveMap drives, const std::filesystem::path& cwd,
                                          const InstallationSource& source);

}  // namespace shell
