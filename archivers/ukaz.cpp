/*
 * Command entry point that parses the arguments into a command and runs listMembers through
 * runTool, ending early on an answered question or a usage error.
 */
#include <string>
#include <vector>

#include "archivers/Commands.h"
#include "archivers/Operations.h"
#include "archivers/Progress.h"
#include "archivers/Tool.h"
#include "dos/FileSystem.h"

// ukaz ARCH lists the member names of an archive, one a line.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto answered =
            archivers::answerQuestion(args, {"ukaz", archivers::ukazUsage, archivers::ukazHelp})) {
        return *answered;
    }
    const auto command = archivers::parseUkaz(args);
    if (!command) {
        return archivers::usageError(archivers::ukazUsage);
    }
    // Passes Output::listing, unlike pkunzip with its Output::result, since the names are
    // themselves the output. The lambda borrows command, which lives until main returns.
    return archivers::runTool("ukaz", archivers::Output::listing,
                              [&](const dos::FileSystem& fs, archivers::Progress& progress) {
                                  return archivers::listMembers(fs, *command, progress);
                              });
}
