/*
 * Command entry point that turns the arguments into an extract command and hands it to extractFile
 * through runTool, whose result is the exit code.
 */
#include <string>
#include <vector>

#include "archivers/Commands.h"
#include "archivers/Operations.h"
#include "archivers/Progress.h"
#include "archivers/Tool.h"
#include "dos/FileSystem.h"

// pkunzip -e [-o] ARCH MEMBER [DIR] writes one member into a directory.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Asked before parsing, so that a question is answered even where the arguments make no valid
    // command; an empty result means carry on.
    if (const auto answered = archivers::answerQuestion(
            args, {"pkunzip", archivers::pkunzipUsage, archivers::pkunzipHelp})) {
        return *answered;
    }
    const auto command = archivers::parsePkunzip(args);
    if (!command) {
        return archivers::usageError(archivers::pkunzipUsage);
    }
    return archivers::runTool("pkunzip", archivers::Output::result,
                              [&](const dos::FileSystem& fs, archivers::Progress& progress) {
                                  return archivers::extractFile(fs, *command, progress);
                              });
}
