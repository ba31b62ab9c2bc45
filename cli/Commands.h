#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "catalog/Helpers.h"
#include "cli/Output.h"
#include "dos/FileSystem.h"

namespace cli {

// Runs `morak COMMAND ARGUMENT...`, words[0] being the command. The catalogue is asked for once
// the command line is understood, and only by a command that needs it; the archivers run are
// helpers'; paths the user types are host paths, relative ones from workingDirectory (the
// shell's). Returns the exit status:
// 0 done (found, whole), 1 not (not there, none found, problems, a failure), 2 a command line
// that is not understood.
[[nodiscard]] int Run(std::span<const std::string> words,
                      const std::function<const dos::FileSystem&()>& catalogue,
                      const catalog::Helpers& helpers, Output& out, Output& err,
                      const std::filesystem::path& workingDirectory);

// The part of morak --help that names the commands.
[[nodiscard]] std::string CommandsHelp();

}  // namespace cli
